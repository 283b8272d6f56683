#pragma once
// The bullet a gun fires (or the bullet part of a drawn weapon): a shot that flies nose first
// and, for a growing bullet, swells from nothing as it leaves the muzzle.

#include <glm/glm.hpp>

#include "combat/Projectile.h"

namespace ib {

class WeaponBullet : public Projectile {
  IB_COMPONENT(WeaponBullet)
 public:
  // Grows from nothing to its own size when fired.
  bool isGrowingBullet = false;

  void Fields(FieldVisitor& v) override;
  // Points the bullet's up axis along the direction; a single growing bullet swells over 0.15 s.
  void SetupBullet(const glm::vec3& direction, bool multishoting);
};

}  // namespace ib
