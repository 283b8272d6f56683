/*
 * Holds the hero's isInvulnerable flag from start to end; the end asks for others of its type, so
 * the first of two shields to finish does not clear it.
 */
#include "meta/PowerupShield.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupShield);
IB_AT_STARTUP(RegisterPowerupShieldBase) { ComponentRegistry::RegisterBase("PowerupShield", "Powerup"); }

void PowerupShield::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
}

void PowerupShield::StartEffect() {
  character->isInvulnerable = true;
}

void PowerupShield::EndEffect() {
  // Another shield still running keeps the hero safe.
  character->isInvulnerable = OthersOfTypeRunning();
}

}  // namespace ib
