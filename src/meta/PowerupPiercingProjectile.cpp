/*
 * Adds one to the hero's piercingShots while it runs. It is a count and not a flag, so when two
 * overlap, the first to end leaves 1.
 */
#include "meta/PowerupPiercingProjectile.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupPiercingProjectile);
IB_AT_STARTUP(RegisterPowerupPiercingProjectileBase) { ComponentRegistry::RegisterBase("PowerupPiercingProjectile", "Powerup"); }

void PowerupPiercingProjectile::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
}

void PowerupPiercingProjectile::StartEffect() {
  character->piercingShots += 1;
}

void PowerupPiercingProjectile::EndEffect() {
  character->piercingShots -= 1;
}

}  // namespace ib
