/*
 * Fires a timed run of bullets along one line: ShootWeapon fixes the direction from the shooter
 * through the muzzle, and the Burst sequence it starts spawns the bullets one after another,
 * giving them all the same impulse.
 */
#include "combat/SimpleShootingWeapon.h"

#include "combat/BulletController.h"
#include "combat/Stickman.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"

namespace ib {

IB_REGISTER_COMPONENT(SimpleShootingWeapon);

SimpleShootingWeapon::SimpleShootingWeapon() = default;
SimpleShootingWeapon::~SimpleShootingWeapon() = default;

void SimpleShootingWeapon::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("projectile", projectile);
  v.Field("shootParticles", shootParticles);
  v.Field("bulletBurst", bulletBurst);
  v.Field("burstPeriod", burstPeriod);
}

void SimpleShootingWeapon::ShootWeapon(const glm::vec3& shooterPosition, float impulseForce) {
  if (shootParticles) shootParticles->Play();
  const glm::vec3 out = node()->Position() - shooterPosition;
  // A shooter standing right at the muzzle gives no line to normalize, so the muzzle's own forward
  // is used.
  const glm::vec3 direction = glm::length(out) > 1e-6f ? glm::normalize(out) : node()->Forward();
  StartSequence(Burst(direction, impulseForce));
}

// The direction is taken by value because the sequence outlives the ShootWeapon call that computed
// it. The start point is read anew for each bullet, so it follows a moving muzzle.
Task SimpleShootingWeapon::Burst(glm::vec3 direction, float impulseForce) {
  Engine* engine = this->engine();
  for (int i = 0; i < bulletBurst && engine; ++i) {
    Node* bullet = engine->Templates().Instantiate(projectile.name, node()->Position(), glm::quat(1, 0, 0, 0));
    if (bullet) {
      if (auto* bc = bullet->GetComponent<BulletController>()) bc->stickmanEnemy = GetComponentInParent<Stickman>();
      if (auto* rb = bullet->GetComponent<Rigidbody>()) rb->AddImpulse(direction * impulseForce);
    }
    co_await Wait(burstPeriod);
  }
}

}  // namespace ib
