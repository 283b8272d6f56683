#pragma once
// Nothing hurts the hero while it runs; the bubble it wears (PowerupShieldController) pushes
// enemies that touch it away.

#include "meta/Powerup.h"

namespace ib {

class PowerupShield : public Powerup {
  IB_COMPONENT(PowerupShield)
 public:
  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
