// The run snapshot's "unlocked": the names of the shop items the player owns, in the shop's
// order (weapons, then colours). A free item (price 0) is owned without a stored key.

#include <nlohmann/json.hpp>

#include "meta/ShopButton.h"
#include "meta/ShopRules.h"
#include "persistence/ItemNames.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

void WriteUnlocked(Engine& engine, nlohmann::json& out) {
  nlohmann::json names = nlohmann::json::array();
  if (!PlayerPrefs::IsOpen()) {
    out["unlocked"] = names;
    return;
  }
  std::vector<ShopButton*> buttons = engine.FindObjectsOfType<ShopButton>(true);
  // Read from the store, so the answer does not wait for the shop to be shown.
  auto owned = [&](const char* item) {
    const int stored = PlayerPrefs::GetInt(shop::LockedKey(item), 1);
    for (ShopButton* b : buttons) {
      if (b->itemName == item) return !shop::IsLocked(b->unlockMethod, b->price, stored);
    }
    return stored == 0;
  };
  for (const char* w : items::kWeapons) {
    if (owned(w)) names.push_back(w);
  }
  for (const char* c : items::kColors) {
    if (owned(c)) names.push_back(c);
  }
  out["unlocked"] = names;
}

const bool kRegistered = (RegisterDumpWriter(WriteUnlocked), true);

}  // namespace
}  // namespace ib
