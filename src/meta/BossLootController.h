#pragma once
// The boss loot screen. The boss level is won when this screen closes. Until the screen itself
// (the loot, the video to take it, "no thanks") is built, it closes as soon as it is opened,
// so a boss level is won when its boss falls.

#include "platform/core/Component.h"

namespace ib {

class BossLootController : public Component {
  IB_COMPONENT(BossLootController)
 public:
  // Prepares and shows the loot of the boss level (for now: closes at once).
  void SetupAndShow();
  // Hides the screen and wins the level.
  void CloseAndContinue();
};

}  // namespace ib
