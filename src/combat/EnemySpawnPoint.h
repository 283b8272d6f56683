#pragma once
// One wave of a level: its rows of enemies laid out in front of the spawn point. Shortly
// after the level loads, its trigger asks it to make the enemies, one per frame, hidden but
// already in the registry; when the hero walks into the trigger they all appear at once and
// charge. A spawn point with no trigger of its own never makes its wave (logged once).

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class StickmanEnemy;

// A row of a wave: which enemy and how many.
struct EnemyGroup {
  TemplateRef enemyType;
  int enemyCount = 0;
  void Fields(FieldVisitor& v) {
    v.Field("enemyType", enemyType);
    v.Field("enemyCount", enemyCount);
  }
};

class EnemySpawnPoint : public Component {
  IB_COMPONENT(EnemySpawnPoint)
 public:
  // The rows, front row first.
  std::vector<EnemyGroup> enemyGroups;
  float lateralOffset = 0.3f;
  float frontalOffset = 1.0f;
  // One point per enemy and the template standing there, in layout order.
  std::vector<glm::vec3> enemyPositions;
  std::vector<TemplateRef> enemyList;
  // The hidden enemies made for this wave.
  std::vector<Ref<StickmanEnemy>> spawnedEnemyList;
  // Every enemy of the wave is made; the layout is frozen.
  bool alreadySpawned = false;

  void Fields(FieldVisitor& v) override;
  // Lays the wave out.
  void Awake() override;
  // A wave without a trigger is reported.
  void Start() override;
  // Keeps the layout up to date until the wave is made.
  void Update() override;

  // Rebuilds the positions and templates from the rows.
  void LayOut();
  // Makes the wave's enemies, hidden, one per frame after two frames.
  void SpawnWave();
  // Lets the wave loose: every enemy appears and goes for the hero.
  void ActivateWave();
  // Makes one hidden enemy of the wave at a point, facing the hero's side.
  StickmanEnemy* SpawnRealEnemy(const TemplateRef& enemy, const glm::vec3& position);
  // Records one place of the layout.
  void SpawnGhostEnemy(const TemplateRef& enemy, const glm::vec3& position);
  // True once the hero has let this wave loose.
  bool activated() const { return activated_; }

 private:
  Task PreSpawn();
  void Release(StickmanEnemy* enemy);
  bool activated_ = false;
  bool spawning_ = false;
};

}  // namespace ib
