#pragma once
// The hero fires volleys of nShoots extra shots straight ahead, each shot in a halo.

#include "meta/Powerup.h"

namespace ib {

class PowerupTripleShot : public Powerup {
  IB_COMPONENT(PowerupTripleShot)
 public:
  int nShoots = 3;
  TemplateRef bulletHalo;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
