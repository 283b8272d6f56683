/*
 * Shows one pair's raw contact points from the receiver's side, turning the normals round when the
 * receiver is the second shape.
 */
#include "platform/physics/Collision.h"

namespace ib {

// Keeps a view and not a copy, so the raw points must outlive every read.
void Collision::Set(std::span<const RawContact> raw, bool flipped) {
  raw_ = raw;
  flipped_ = flipped;
  cached_ = false;
}

ContactPoint Collision::GetContact(int i) const {
  ContactPoint c;
  // A bad index gives an empty contact with null colliders.
  if (i < 0 || i >= contactCount()) return c;
  const RawContact& r = raw_[static_cast<std::size_t>(i)];
  c.point = r.point;
  c.normal = flipped_ ? -r.normal : r.normal;
  c.separation = r.separation;
  c.thisCollider = thisCollider;
  c.otherCollider = collider;
  return c;
}

const std::vector<ContactPoint>& Collision::contacts() const {
  if (!cached_) {
    cache_.clear();
    for (int i = 0; i < contactCount(); ++i) cache_.push_back(GetContact(i));
    cached_ = true;
  }
  return cache_;
}

}  // namespace ib
