// What the enemies add to the --dump snapshot: one entry per registered enemy (its class, its
// health, whether it is out in the level, where it stands) and the kills of this level.

#include <nlohmann/json.hpp>

#include "combat/EnemyController.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

void WriteEnemies(Engine&, nlohmann::json& out) {
  nlohmann::json list = nlohmann::json::array();
  int kills = 0;
  if (EnemyController* registry = EnemyController::get()) {
    kills = registry->killCount;
    for (const Ref<Stickman>& e : registry->LivingEnemies()) {
      const glm::vec3 p = e->node()->Position();
      list.push_back({{"kind", e->TypeName()},
                      {"health", e->health},
                      {"active", e->node()->activeInHierarchy()},
                      {"position", {p.x, p.y, p.z}}});
    }
  }
  out["enemies"] = list;
  out["kills"] = kills;
}

const bool kRegistered = (RegisterDumpWriter(WriteEnemies), true);

}  // namespace
}  // namespace ib
