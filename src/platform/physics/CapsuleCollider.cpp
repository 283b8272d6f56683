/*
 * Makes a Bullet capsule along one of three axes from a radius, a whole length and the node's
 * scale. The setters report a change only when the value differs, which spares needless rebuilds.
 */
#include "platform/physics/CapsuleCollider.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib {

IB_REGISTER_COMPONENT(CapsuleCollider);

void CapsuleCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("center", center_);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("direction", direction_);
}

void CapsuleCollider::SetCenter(const glm::vec3& c) {
  if (c == center_) return;
  center_ = c;
  ShapeChanged();
}

void CapsuleCollider::SetRadius(float r) {
  if (r == radius_) return;
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  if (h == height_) return;
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(int axis) {
  axis = std::clamp(axis, 0, 2);
  if (axis == direction_) return;
  direction_ = axis;
  ShapeChanged();
}

bool CapsuleCollider::BuildShape(const glm::vec3& scale, bool, physics_detail::BuiltShape& out) {
  // Clamped again because Fields exposes direction_ directly, without passing through
  // SetDirection.
  int axis = std::clamp(direction_, 0, 2);
  // A capsule's cross-section must stay round, so the larger of the two scales across the axis is
  // used. Along Y with radius 0.5, height 2 and scale (1, 3, 2), the radius becomes 1 and the
  // length 6, which leaves a cylinder of 4.
  float across = axis == 0 ? std::max(scale.y, scale.z) : axis == 1 ? std::max(scale.x, scale.z)
                                                                    : std::max(scale.x, scale.y);
  float r = std::max(std::abs(radius_) * across, 1e-4f);
  float length = std::abs(height_) * scale[axis];
  if (!std::isfinite(r) || !std::isfinite(length)) return false;
  // The cylinder between the round ends; a capsule shorter than its width is a ball.
  float cylinder = std::max(length - 2.0f * r, 0.0f);
  if (axis == 0) {
    out.shape = std::make_unique<btCapsuleShapeX>(r, cylinder);
  } else if (axis == 1) {
    out.shape = std::make_unique<btCapsuleShape>(r, cylinder);
  } else {
    out.shape = std::make_unique<btCapsuleShapeZ>(r, cylinder);
  }
  return true;
}

}  // namespace ib
