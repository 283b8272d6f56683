#pragma once
// The hero walks faster while it runs (speed is added to the walking speed's multiplier),
// trailing a streak.

#include "meta/Powerup.h"

namespace ib {

class PowerupSpeed : public Powerup {
  IB_COMPONENT(PowerupSpeed)
 public:
  float speed = 2.0f;
  TemplateRef extraPowerTrail;
  Ref<Node> instancedExtraPowerTrail;

  void Fields(FieldVisitor& v) override;

 protected:
  void StartEffect() override;
  void EndEffect() override;
};

}  // namespace ib
