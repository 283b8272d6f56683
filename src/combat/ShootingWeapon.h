#pragma once
// An enemy's aimed gun: when the hero comes within reach the enemy turns to it, waits a random
// moment, marks where the hero stands (squashing and flashing first when it loads its shots),
// fires one bullet there, and rests for its cooldown.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class ParticleSystem;
class Stickman;

class ShootingWeapon : public Component {
  IB_COMPONENT(ShootingWeapon)
 public:
  ShootingWeapon();
  ~ShootingWeapon() override;

  float impulseForce = 5.0f;
  TemplateRef projectile;
  Ref<Node> target;
  float detectionRadius = 8.0f;
  float shootingCooldown = 2.0f;
  bool shootingEnabled = false;
  float randomDelay = 0.5f;
  Ref<Stickman> parentStickmanEnemy;
  glm::vec3 markedPosition{0.0f};
  Ref<ParticleSystem> shootParticles;
  glm::vec4 loadingColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool loadsBeforShooting = false;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void Update() override;

 private:
  Task ShotSequence();
};

}  // namespace ib
