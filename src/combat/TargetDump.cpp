// What the level's targets add to the --dump snapshot: each target still standing, with the
// hits it still takes.

#include <nlohmann/json.hpp>

#include "combat/PlayerTarget.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

void WriteTargets(Engine&, nlohmann::json& out) {
  nlohmann::json list = nlohmann::json::array();
  GameManager* gm = GameManager::get();
  if (LevelView* level = gm ? gm->currentLevel.get() : nullptr) {
    for (const Ref<PlayerTarget>& t : level->playerTargets) {
      if (t) list.push_back({{"name", t->node()->name()}, {"hitsLeft", t->hitsToDestroy}});
    }
  }
  out["targets"] = list;
}

const bool kRegistered = (RegisterDumpWriter(WriteTargets), true);

}  // namespace
}  // namespace ib
