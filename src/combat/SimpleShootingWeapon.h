#pragma once
// A muzzle of the shooter enemy: fires a burst of bullets straight out from the shooter
// through the muzzle.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class ParticleSystem;

class SimpleShootingWeapon : public Component {
  IB_COMPONENT(SimpleShootingWeapon)
 public:
  SimpleShootingWeapon();
  ~SimpleShootingWeapon() override;

  TemplateRef projectile;
  Ref<ParticleSystem> shootParticles;
  // Bullets per shot and the gap between them.
  int bulletBurst = 1;
  float burstPeriod = 0.1f;

  void Fields(FieldVisitor& v) override;
  // Fires a burst outward from the shooter's position through the muzzle.
  void ShootWeapon(const glm::vec3& shooterPosition, float impulseForce);

 private:
  Task Burst(glm::vec3 direction, float impulseForce);
};

}  // namespace ib
