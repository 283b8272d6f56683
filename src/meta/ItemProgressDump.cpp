// What item progress adds to the --dump snapshot: "itemProgress", the weapon the bar fills
// towards and its stored completion ({"item": "WEAP_Spear", "fill": 50}), or null once the
// progression list is over.

#include <nlohmann/json.hpp>

#include "meta/ItemProgressRules.h"
#include "persistence/DbManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

void WriteItemProgress(Engine&, nlohmann::json& out) {
  out["itemProgress"] = nullptr;
  DbManager* db = DbManager::get();
  if (!db || !PlayerPrefs::IsOpen()) return;
  const auto& list = db->progressionUnlocks();
  const int index = PlayerPrefs::GetInt(itemprogress::kCurrentItemKey, 0);
  if (!itemprogress::HasItem(index, static_cast<int>(list.size()))) return;
  out["itemProgress"] = {{"item", list[static_cast<std::size_t>(index)].itemName},
                         {"fill", PlayerPrefs::GetInt(itemprogress::kCompletionKey, 0)}};
}

const bool kRegistered = (RegisterDumpWriter(WriteItemProgress), true);

}  // namespace
}  // namespace ib
