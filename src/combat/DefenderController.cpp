/*
 * Places the first hero template at the spawn points in rotation, keeping its place between calls
 * in currentSpawnerIndex.
 */
#include "combat/DefenderController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(DefenderController);

void DefenderController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("defenderSpawners", defenderSpawners);
  v.Field("defenderPrefabs", defenderPrefabs);
  v.Field("currentSpawnerIndex", currentSpawnerIndex);
}

void DefenderController::SpawnDefender(StickmanDefender* defender) {
  (void)defender;
  Log::Info("Spawned defender");
  Engine* e = engine();
  if (!e || defenderPrefabs.empty() || defenderSpawners.empty()) return;
  // The index is a loaded field and may not fit the list, so it is brought into range before use.
  if (currentSpawnerIndex < 0 || currentSpawnerIndex >= static_cast<int>(defenderSpawners.size())) currentSpawnerIndex = 0;
  Node* at = defenderSpawners[static_cast<std::size_t>(currentSpawnerIndex)].get();
  if (at) e->Templates().Instantiate(defenderPrefabs.front().name, at->Position(), glm::quat(1, 0, 0, 0));
  // Three points give 0, 1, 2, 0. An empty spawn point still uses up its turn.
  currentSpawnerIndex = (currentSpawnerIndex + 1) % static_cast<int>(defenderSpawners.size());
}

}  // namespace ib
