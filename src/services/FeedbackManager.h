#pragma once
// The feedback manager: the haptic patterns that close a level. The combo messages come later.

#include "platform/core/Component.h"

namespace ib {

class FeedbackManager : public Component {
  IB_COMPONENT(FeedbackManager)
 public:
  // The success pattern (the level is won).
  static void PlaySuccessHaptic();
  // The failure pattern (the level is lost).
  static void PlayFailureHaptic();
};

}  // namespace ib
