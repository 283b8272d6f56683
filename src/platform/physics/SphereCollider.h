#pragma once
// A sphere shape: its centre in the node's own space and its radius (scaled by the node's
// largest scale).

#include "platform/physics/Collider.h"

namespace ib {

class SphereCollider : public Collider {
  IB_COMPONENT(SphereCollider)
 public:
  void Fields(FieldVisitor& v) override;

  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  void SetCenter(const glm::vec3& c);
  // Resizes the sphere (the magnet grows its sphere to its range).
  void SetRadius(float r);
  glm::vec3 LocalCenter() const override { return center_; }

 protected:
  bool BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
};

}  // namespace ib
