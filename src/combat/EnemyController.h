#pragma once
// The registry of living enemies: enemies join it when they are made (hidden wave members
// included) and leave it when they die. The hero picks its targets from it; the level
// controller asks it to kill every remaining enemy when the level ends.

#include <vector>

#include "combat/Stickman.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace ib {

class EnemyController : public Component {
  IB_COMPONENT(EnemyController)
  IB_SINGLETON(EnemyController)
 public:
  // Every registered enemy not yet dead, in the order they joined.
  std::vector<Ref<Stickman>> currentEnemyStickmans;
  // Raised by an enemy's death.
  Event<Stickman*> onStickmanDie;

  void Fields(FieldVisitor& v) override;
  // Listens to the enemies' deaths.
  void Awake() override;

  // Adds an enemy to the living ones (once).
  void RegisterEnemy(Stickman* enemy);
  // Takes an enemy off the living ones.
  void UnregisterEnemy(Stickman* enemy);
  // The living enemies (dead or destroyed ones dropped).
  const std::vector<Ref<Stickman>>& LivingEnemies();
  // An enemy died: it leaves the registry.
  void OnEnemyDie(Stickman* enemy);
  // Kills every remaining enemy, and those that appear later, frame after frame.
  // Virtual so a test can stand in for the enemies.
  virtual void KillAllEnemies();
  // Called by the level's wave zones; the waves start from their own triggers.
  void SpawnNextWave() {}

 private:
  Task KillLateComers();
  bool killingAll_ = false;
};

}  // namespace ib
