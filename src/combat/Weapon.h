#pragma once
// The root of a ready-made weapon model: how it sits in the hand once the hero is sent, and the
// grip that is put on the arm's tip. A weapon without a more particular behaviour is thrown
// whole, like a drawn one.

#include <glm/glm.hpp>

#include "combat/Projectile.h"

namespace ib {

class Weapon : public Projectile {
  IB_COMPONENT(Weapon)
 public:
  Weapon();
  ~Weapon() override;

  // Local rotation (degrees) and scale on the arm; a zero vector keeps the model's own.
  glm::vec3 localRotationIngame{0.0f};
  glm::vec3 scaleIngame{0.0f};
  // The grip point moved onto the hand.
  Ref<Node> handler;

  void Fields(FieldVisitor& v) override;
};

}  // namespace ib
