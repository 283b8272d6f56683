#pragma once
// The running power-ups of the hero. For now: the stop at the level's end, logged.

#include "platform/core/Component.h"

namespace ib {

class PowerupsManager : public Component {
  IB_COMPONENT(PowerupsManager)
 public:
  // Stops every running power-up (the level ended).
  void RemoveAllPowerups();
};

}  // namespace ib
