/*
 * Adds extraForce to the hero's forceMultiplier at the start and takes it off at the end.
 */
#include "meta/PowerupForce.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupForce);
IB_AT_STARTUP(RegisterPowerupForceBase) { ComponentRegistry::RegisterBase("PowerupForce", "Powerup"); }

void PowerupForce::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("extraForce", extraForce);
}

void PowerupForce::StartEffect() {
  character->forceMultiplier += extraForce;
}

void PowerupForce::EndEffect() {
  // Subtracting keeps other running boosts: two of 1.0 take 1 to 3, then 2.
  character->forceMultiplier -= extraForce;
}

}  // namespace ib
