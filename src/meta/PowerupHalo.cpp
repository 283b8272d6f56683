/*
 * Picks the halo left for the hero's shots when one halo power-up ends, asking for a triple shot
 * first and a move-and-shoot second.
 */
#include "meta/PowerupHalo.h"

#include "meta/PowerupMovementShoot.h"
#include "meta/PowerupTripleShot.h"
#include "meta/PowerupsManager.h"

namespace ib {

// A null manager gives an empty halo.
TemplateRef RunningHalo(const PowerupsManager* manager, const Powerup* ending) {
  if (!manager) return {};
  if (auto* triple = dynamic_cast<PowerupTripleShot*>(manager->FirstRunning(PowerupType::TRIPLE_SHOT, ending)))
    return triple->bulletHalo;
  if (auto* moving = dynamic_cast<PowerupMovementShoot*>(manager->FirstRunning(PowerupType::MOVE_AND_SHOOT, ending)))
    return moving->bulletHalo;
  return {};
}

}  // namespace ib
