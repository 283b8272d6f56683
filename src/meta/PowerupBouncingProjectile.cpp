/*
 * Adds its bounces to the hero's shotBounces at the start and takes them off at the end.
 */
#include "meta/PowerupBouncingProjectile.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupBouncingProjectile);
IB_AT_STARTUP(RegisterPowerupBouncingProjectileBase) { ComponentRegistry::RegisterBase("PowerupBouncingProjectile", "Powerup"); }

void PowerupBouncingProjectile::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("bounces", bounces);
}

void PowerupBouncingProjectile::StartEffect() {
  character->shotBounces += bounces;
}

void PowerupBouncingProjectile::EndEffect() {
  // Subtracting lets power-ups overlap: two of 2 raise 0 to 4, and the first to end leaves 2.
  character->shotBounces -= bounces;
}

}  // namespace ib
