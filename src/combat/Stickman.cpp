#include "combat/Stickman.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(Stickman);

void Stickman::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("health", health);
  v.Field("healthBarController", healthBarController);
  v.Field("usesUIHealthBar", usesUIHealthBar);
  v.Field("regeneratesHealth", regeneratesHealth);
  v.Field("regainHealthPeriod", regainHealthPeriod);
  v.Field("regainHealthUnitDelay", regainHealthUnitDelay);
  v.Field("attack", attack);
  v.Field("attackCooldown", attackCooldown);
  v.Field("deathParticles", deathParticles);
  v.Field("deathScore", deathScore);
  v.Field("invincible", invincible);
  v.Field("OnStickmanDeath", OnStickmanDeath);
  v.Field("targetColor", targetColor);
}

void Stickman::Awake() {
  // A clone of a fighter that already lived keeps the maximum of the original.
  if (!maxTaken_) maxHealth = health;
  maxTaken_ = true;
}

void Stickman::ResetHealth() {
  health = maxHealth;
  isDead = false;
  healthRegenerationCounter = 0.0f;
}

}  // namespace ib
