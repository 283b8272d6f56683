/*
 * Registers the bullet and, in SetupBullet, turns it to its flight direction before starting the
 * optional growth.
 */
#include "combat/WeaponBullet.h"

#include <glm/gtx/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(WeaponBullet);

namespace {
constexpr float kGrowSeconds = 0.15f;
}

void WeaponBullet::Fields(FieldVisitor& v) {
  Projectile::Fields(v);
  v.Field("isGrowingBullet", isGrowingBullet);
}

void WeaponBullet::SetupBullet(const glm::vec3& direction, bool multishoting) {
  const float len = glm::length(direction);
  // A direction of almost no length cannot be normalized, so the bullet then keeps its rotation.
  if (len > 1e-6f) node()->SetRotation(glm::rotation(glm::vec3(0.0f, 1.0f, 0.0f), direction / len));
  if (isGrowingBullet && !multishoting) {
    // The full size is read before the scale is zeroed, or the tween would have no size to grow
    // to.
    const glm::vec3 full = node()->LocalScale();
    node()->SetLocalScale(glm::vec3(0.0f));
    DOScale(node(), full, kGrowSeconds);
  }
}

}  // namespace ib
