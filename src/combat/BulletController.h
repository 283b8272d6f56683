#pragma once
// An enemy's bullet: it hurts the hero it touches, ends at any touch, and gives up after a few
// seconds in the air.

#include "platform/core/Component.h"

namespace ib {

class Stickman;

class BulletController : public Component {
  IB_COMPONENT(BulletController)
 public:
  BulletController();
  ~BulletController() override;

  // Damage to the hero.
  float bulletAttack = 1.0f;
  // The enemy that fired it.
  Ref<Stickman> stickmanEnemy;
  // Seconds before an untouched bullet ends.
  float delayedAutodestroy = 4.0f;
  // Spawned where the bullet ends (optional).
  TemplateRef hitParticles;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnCollisionEnter(const Collision& c) override;

 private:
  Task AutoDestroy();
  void End();
  bool ended_ = false;
};

}  // namespace ib
