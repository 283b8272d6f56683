/*
 * Lets the hero shoot on the move and puts its halo on the shots; at the end both are worked out
 * from the power-ups still running rather than simply cleared.
 */
#include "meta/PowerupMovementShoot.h"

#include "combat/StickmanDefender.h"
#include "meta/PowerupHalo.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupMovementShoot);
IB_AT_STARTUP(RegisterPowerupMovementShootBase) { ComponentRegistry::RegisterBase("PowerupMovementShoot", "Powerup"); }

void PowerupMovementShoot::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("bulletHalo", bulletHalo);
}

void PowerupMovementShoot::StartEffect() {
  character->canMoveAndShoot = true;
  character->bulletParticles = bulletHalo;
}

void PowerupMovementShoot::EndEffect() {
  // A second one still running keeps the ability on.
  character->canMoveAndShoot = OthersOfTypeRunning();
  character->bulletParticles = RunningHalo(Manager(), this);
}

}  // namespace ib
