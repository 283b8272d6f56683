#pragma once
// The hero's shots pass through everything they cross and hit every enemy on their way.

#include "meta/Powerup.h"

namespace ib {

class PowerupPiercingProjectile : public Powerup {
  IB_COMPONENT(PowerupPiercingProjectile)
 public:
  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
