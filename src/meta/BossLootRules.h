#pragma once
// What a boss layout's loot text means, as a plain function: nothing, a sum of coins, or a
// shop item (a weapon or a colour) by its item name.

#include <string>

namespace ib::bossloot {

enum class Kind { None, Coins, Item };

struct Loot {
  Kind kind = Kind::None;
  int coins = 0;
  std::string item;
};

// "" is no loot; a whole decimal number of at least 1 is that many coins; anything else names
// an item. A number of 0 or less names no item a shop could have: it is read as no loot.
Loot Parse(const std::string& text);

}  // namespace ib::bossloot
