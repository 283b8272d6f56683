#pragma once
// An instant power-up: the hero gains healthIncrement health at once and the power-up is gone.

#include "meta/Powerup.h"

namespace ib {

class PowerupHealth : public Powerup {
  IB_COMPONENT(PowerupHealth)
 public:
  float healthIncrement = 10.0f;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
};

}  // namespace ib
