/*
 * Sorts a loot text into nothing, coins or an item name.
 */
#include "meta/BossLootRules.h"

#include <charconv>

namespace ib::bossloot {

Loot Parse(const std::string& text) {
  Loot loot;
  if (text.empty()) return loot;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [at, error] = std::from_chars(text.data(), end, value);
  // The whole text must be digits: "12a" stops early and "99999999999" overflows, so both become
  // items.
  if (error == std::errc() && at == end) {
    if (value > 0) {
      loot.kind = Kind::Coins;
      loot.coins = value;
    }
    return loot;
  }
  loot.kind = Kind::Item;
  loot.item = text;
  return loot;
}

}  // namespace ib::bossloot
