#pragma once
// The time bar of a running power-up, stacked above the hero's health bar: a points bar that
// drains as the power-up's time runs out.

#include "combat/BarController.h"

namespace ib {

class PowerUpBarController : public BarController {
  IB_COMPONENT(PowerUpBarController)
};

}  // namespace ib
