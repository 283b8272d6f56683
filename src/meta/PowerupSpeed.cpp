/*
 * Raises the shared speedMultiplier by speed and puts a trail on the hero, then undoes both at the
 * end.
 */
#include "meta/PowerupSpeed.h"

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupSpeed);
IB_AT_STARTUP(RegisterPowerupSpeedBase) { ComponentRegistry::RegisterBase("PowerupSpeed", "Powerup"); }

void PowerupSpeed::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("speed", speed);
  v.Field("extraPowerTrail", extraPowerTrail);
}

void PowerupSpeed::StartEffect() {
  CharacterManager* cm = CharacterManager::get();
  // Added, not multiplied, so overlapping boosts come off in any order: a speed of 2 takes 1 to 3
  // and back to 1.
  if (cm) cm->speedMultiplier += speed;
  instancedExtraPowerTrail = WearOnHero(extraPowerTrail, character->node()->Position());
}

void PowerupSpeed::EndEffect() {
  CharacterManager* cm = CharacterManager::get();
  if (cm) cm->speedMultiplier -= speed;
  if (Node* trail = instancedExtraPowerTrail.get()) Destroy(trail);
  instancedExtraPowerTrail = nullptr;
}

}  // namespace ib
