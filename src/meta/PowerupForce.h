#pragma once
// The hero's shots hit harder and knock enemies further: extraForce is added to the shots'
// force multiplier (1 doubles both).

#include "meta/Powerup.h"

namespace ib {

class PowerupForce : public Powerup {
  IB_COMPONENT(PowerupForce)
 public:
  float extraForce = 1.0f;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
