#pragma once
// The hero grows into a giant: sizeIncrement more scale on each axis (over 0.75 s, overshooting
// a little), crushing enemies and smashing stones it touches, never shooting, the camera
// shaking while it walks and the water narrowed so it strides across. Giants stack; the hero
// shrinks back by the same amount when each ends, and to its own size at once when the level
// ends (a kept hero never starts the next level as a giant).

#include "meta/Powerup.h"

namespace ib {

class PowerupSize : public Powerup {
  IB_COMPONENT(PowerupSize)
 public:
  float sizeIncrement = 1.0f;
  float growSeconds = 0.75f;

  void Fields(FieldVisitor& v) override;
  // The wear effect stands at the hero's feet.
  void InstantiateWearParticles() override;

 protected:
  void StartEffect() override;
  void EndEffect() override;

 private:
  // Tweens (or sets, at the level's end) the hero to its size for the running giants.
  void ScaleHero(bool atOnce);
};

}  // namespace ib
