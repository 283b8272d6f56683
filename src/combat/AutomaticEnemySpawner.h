#pragma once
// A source that keeps making enemies: every spawningEnemyPeriod seconds (the first one a
// period after it appears) two copies of its enemy come out at its place, for as long as it
// lives. They join the registry when they first wake. A spawner with no enemy or no period
// above zero makes nothing (logged once).

#include "platform/core/Component.h"

namespace ib {

class AutomaticEnemySpawner : public Component {
  IB_COMPONENT(AutomaticEnemySpawner)
 public:
  TemplateRef enemyPrefab;
  float spawningEnemyPeriod = 5.0f;

  void Fields(FieldVisitor& v) override;
  // Starts the first spawning loop.
  void Start() override;
  // Starts one more spawning loop beside those running.
  void StartSpawning();

 private:
  Task SpawnLoop();
  bool reported_ = false;
};

}  // namespace ib
