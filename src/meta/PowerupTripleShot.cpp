/*
 * Adds nShoots to the hero's multishootNShots and later takes it off, so volleys stack, while the
 * halo is a single slot that the latest start overwrites.
 */
#include "meta/PowerupTripleShot.h"

#include "combat/StickmanDefender.h"
#include "meta/PowerupHalo.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupTripleShot);
IB_AT_STARTUP(RegisterPowerupTripleShotBase) { ComponentRegistry::RegisterBase("PowerupTripleShot", "Powerup"); }

void PowerupTripleShot::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("nShoots", nShoots);
  v.Field("bulletHalo", bulletHalo);
}

void PowerupTripleShot::StartEffect() {
  character->multishootNShots += nShoots;
  character->bulletParticles = bulletHalo;
}

void PowerupTripleShot::EndEffect() {
  character->multishootNShots -= nShoots;
  // This one is passed as the one to leave out, so its own halo is not chosen again.
  character->bulletParticles = RunningHalo(Manager(), this);
}

}  // namespace ib
