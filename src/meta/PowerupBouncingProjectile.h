#pragma once
// Each shot of the hero that hits an enemy flies on to the nearest other enemy, bounces
// times.

#include "meta/Powerup.h"

namespace ib {

class PowerupBouncingProjectile : public Powerup {
  IB_COMPONENT(PowerupBouncingProjectile)
 public:
  int bounces = 2;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
