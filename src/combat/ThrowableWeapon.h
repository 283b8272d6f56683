#pragma once
// A weapon the hero throws whole (axe, shuriken, boomerang...): each thrown copy puffs its
// impact effect at every touch, and a splitting one flies as three on a tap attack.

#include <glm/glm.hpp>

#include "combat/Weapon.h"

namespace ib {

class ThrowableWeapon : public Weapon {
  IB_COMPONENT(ThrowableWeapon)
 public:
  // Spawned where a thrown copy touches something (optional).
  TemplateRef onImpactParticles;
  // The tap attack throws three copies fanned out.
  bool splitInMultipleShoots = false;

  void Fields(FieldVisitor& v) override;
  // Spawns the impact effect at the shot's position and rotation (nothing when unset).
  void SpawnImpactParticles() const;
  // The three-way split of a tap attack: two more copies of this thrown shot, pushed with the
  // force turned -17 and +17 degrees about the vertical (this copy flies straight).
  void SplitInThree(const glm::vec3& force) const;
};

}  // namespace ib
