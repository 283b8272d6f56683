#pragma once
// Anything in a level the hero may shoot at besides enemies (targets, crates). The level
// layout gathers them into its playerTargets when it starts; a target leaves that list before
// it is destroyed, so the hero never aims at one that is going.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class PlayerTarget : public Component {
  IB_COMPONENT(PlayerTarget)
 public:
  TemplateRef deathParticles;
  TemplateRef scoreParticles;
  // Projectile hits still needed.
  int hitsToDestroy = 1;
  // Raised at each counted hit.
  Event<> OnPlayerTargetHit;

  void Fields(FieldVisitor& v) override;

  // Destroys the target's node.
  void DestroySelf();
  // Takes the target off the level's list of targets.
  void RemoveFromTargets();

 protected:
  // Puts an effect template at the target, with the template's own rotation.
  void SpawnAtTarget(const TemplateRef& effect) const;
};

}  // namespace ib
