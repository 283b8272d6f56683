/*
 * Gives the collider base a Bullet sphere sized from the radius and the node's scale. The setters
 * report real changes through ShapeChanged, and BuildShape makes the shape from the current
 * values.
 */
#include "platform/physics/SphereCollider.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib {

IB_REGISTER_COMPONENT(SphereCollider);

void SphereCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("center", center_);
  v.Field("radius", radius_);
}

void SphereCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void SphereCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

bool SphereCollider::BuildShape(const glm::vec3& scale, bool, physics_detail::BuiltShape& out) {
  // Bullet spheres cannot be stretched, so the largest axis wins: radius 0.5 at scale (1, 3, 2)
  // gives 1.5.
  float r = std::abs(radius_) * std::max({scale.x, scale.y, scale.z});
  if (!std::isfinite(r)) return false;
  // A zero radius still yields a tiny sphere; only a radius that is not finite fails the build.
  out.shape = std::make_unique<btSphereShape>(std::max(r, 1e-4f));
  return true;
}

}  // namespace ib
