#pragma once
// The wave records a level layout carries (LevelView.levelWaves). The authoring step builds the
// layout's spawn points from them; in play the waves come from the spawn points themselves.

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Node.h"

namespace ib {

// One row of a wave: which enemy and how many.
struct EnemySquad {
  std::string className = "Enemy Squad";
  TemplateRef enemyType;
  int enemyCount = 0;
  void Fields(FieldVisitor& v) {
    v.Field("className", className);
    v.Field("enemyType", enemyType);
    v.Field("enemyCount", enemyCount);
  }
};

// One wave: its squads, where its spawn point goes, and whether it shares the previous
// wave's trigger.
struct EnemyWave {
  std::string className = "Enemy Wave";
  std::vector<EnemySquad> enemySquads;
  Ref<Node> spawnPoint;
  bool startWithPreviousWave = false;
  void Fields(FieldVisitor& v) {
    v.Field("className", className);
    v.Field("enemySquads", enemySquads);
    v.Field("spawnPoint", spawnPoint);
    v.Field("startWithPreviousWave", startWithPreviousWave);
  }
};

}  // namespace ib
