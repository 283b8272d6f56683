#pragma once
// A boxer's glove: a punch shoves the hero three units away from the boxer and leaves it unable
// to move for a second.

#include "platform/core/Component.h"

namespace ib {

class Stickman;

class BoxingGloveController : public Component {
  IB_COMPONENT(BoxingGloveController)
 public:
  BoxingGloveController();
  ~BoxingGloveController() override;

  // How far the hero is shoved.
  float repelingForce = 3.0f;
  Ref<Stickman> parentEnemy;
  TemplateRef collisionParticles;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnCollisionEnter(const Collision& c) override;
};

}  // namespace ib
