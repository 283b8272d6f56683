#pragma once
// The hero shoots while it walks, each shot in a halo.

#include "meta/Powerup.h"

namespace ib {

class PowerupMovementShoot : public Powerup {
  IB_COMPONENT(PowerupMovementShoot)
 public:
  TemplateRef bulletHalo;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
