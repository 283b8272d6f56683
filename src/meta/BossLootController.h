#pragma once
// The boss loot screen. For now: its opening after a boss death, logged.

#include "platform/core/Component.h"

namespace ib {

class BossLootController : public Component {
  IB_COMPONENT(BossLootController)
 public:
  // Prepares and shows the loot of the boss level.
  void SetupAndShow();
};

}  // namespace ib
