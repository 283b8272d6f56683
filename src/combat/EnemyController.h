#pragma once
// The registry of living enemies: enemies join it when they are made (hidden wave members
// included) and leave it when they die or go away. The hero picks its targets from it; it
// counts the kills, wins the level when a marked enemy dies (or opens the boss loot on a boss
// level), and kills every remaining enemy when the level ends.

#include <vector>

#include <glm/glm.hpp>

#include "combat/Stickman.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"

namespace ib {

class StickmanEnemy;

class EnemyController : public Component {
  IB_COMPONENT(EnemyController)
  IB_SINGLETON(EnemyController)
 public:
  // Every registered enemy not yet dead, in the order they joined.
  std::vector<Ref<Stickman>> currentEnemyStickmans;
  // Raised by an enemy's death.
  Event<Stickman*> onStickmanDie;
  bool firstWave = true;
  int lastWaveIndex = 0;
  // Enemies that died in this level.
  int killCount = 0;

  void Fields(FieldVisitor& v) override;
  // Listens to the enemies' deaths.
  void Awake() override;

  // Adds an enemy to the living ones (once).
  void RegisterEnemy(Stickman* enemy);
  // Takes an enemy off the living ones.
  void UnregisterEnemy(Stickman* enemy);
  // The living enemies (dead or destroyed ones dropped).
  const std::vector<Ref<Stickman>>& LivingEnemies();
  // An enemy died: it is counted and leaves the registry; a marked one wins the level.
  void OnEnemyDie(Stickman* enemy);
  // Kills every remaining enemy, and those that appear later, frame after frame.
  // Virtual so a test can stand in for the enemies.
  virtual void KillAllEnemies();
  // Called by the level's wave zones; the waves start from their own triggers.
  void SpawnNextWave() {}
  // Makes an enemy at a point, facing back down the level toward the hero, and sets it on the
  // hero; null when the template cannot be made.
  StickmanEnemy* SpawnEnemy(const TemplateRef& enemy, const glm::vec3& position);
  // The timed wave start (the waves of the shipped levels start from their triggers).
  void StartEnemyWaves();
  void StartWaveSequence(float delay);

 private:
  Task KillLateComers();
  Task WaveSequence(float delay);
  bool killingAll_ = false;
  bool bossLootOpened_ = false;
};

}  // namespace ib
