#pragma once
// The rating prompt. For now: its set-up at level load, logged.

#include "platform/core/Component.h"

namespace ib {

class RateGame : public Component {
  IB_COMPONENT(RateGame)
 public:
  // Prepares the prompt for this shown level.
  void Init(int level);
};

}  // namespace ib
