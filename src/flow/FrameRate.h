#pragma once
// Asks the platform for 60 frames per second when the start-up scene comes up. A window then
// waits out the rest of every frame that finishes early; headless runs are not paced.

#include "platform/core/Component.h"

namespace ib {

class FrameRate : public Component {
  IB_COMPONENT(FrameRate)
 public:
  static constexpr int kTargetFrameRate = 60;
  void Start() override;
};

}  // namespace ib
