/*
 * Makes a Bullet box from the size and the node's scale; the centre stays out of the shape and is
 * given through LocalCenter.
 */
#include "platform/physics/BoxCollider.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib {

IB_REGISTER_COMPONENT(BoxCollider);

void BoxCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("center", center_);
  v.Field("size", size_);
}

void BoxCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void BoxCollider::SetSize(const glm::vec3& s) {
  if (s == size_) return;
  size_ = s;
  ShapeChanged();
}

bool BoxCollider::BuildShape(const glm::vec3& scale, bool, physics_detail::BuiltShape& out) {
  // Bullet takes half extents: size (2, 4, 1) at scale (1, 0.5, 1) gives (1, 1, 0.5). A flat side
  // is raised to 0.0001 so the box keeps some thickness.
  glm::vec3 half = glm::abs(size_ * scale) * 0.5f;
  if (!std::isfinite(half.x) || !std::isfinite(half.y) || !std::isfinite(half.z)) return false;
  half = glm::max(half, glm::vec3(1e-4f));
  out.shape = std::make_unique<btBoxShape>(physics_detail::ToBt(half));
  return true;
}

}  // namespace ib
