/*
 * Gives the hero its health in StartEffect and then switches off its own node; it has no
 * EndEffect, since the gain is not taken back.
 */
#include "meta/PowerupHealth.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupHealth);
IB_AT_STARTUP(RegisterPowerupHealthBase) { ComponentRegistry::RegisterBase("PowerupHealth", "Powerup"); }

void PowerupHealth::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("healthIncrement", healthIncrement);
}

void PowerupHealth::StartEffect() {
  character->IncreaseHealth(healthIncrement);
  node()->SetActive(false);
}

}  // namespace ib
