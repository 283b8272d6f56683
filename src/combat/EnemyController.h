#pragma once
// The registry of living enemies. For now: the kill-all the level controller asks for, logged.

#include "platform/core/Component.h"

namespace ib {

class EnemyController : public Component {
  IB_COMPONENT(EnemyController)
 public:
  // Kills every remaining enemy (a flagged enemy dying here may end the level again).
  // Virtual so a test can stand in for the enemies.
  virtual void KillAllEnemies();
};

}  // namespace ib
