#pragma once
// A capsule shape: a cylinder with round ends along one of the node's axes (0 X, 1 Y, 2 Z).
// height is the whole length, ends included.

#include "platform/physics/Collider.h"

namespace ib {

class CapsuleCollider : public Collider {
  IB_COMPONENT(CapsuleCollider)
 public:
  void Fields(FieldVisitor& v) override;

  const glm::vec3& center() const { return center_; }
  float radius() const { return radius_; }
  float height() const { return height_; }
  int direction() const { return direction_; }
  void SetCenter(const glm::vec3& c);
  void SetRadius(float r);
  void SetHeight(float h);
  // The axis the capsule lies along: 0 X, 1 Y, 2 Z.
  void SetDirection(int axis);
  glm::vec3 LocalCenter() const override { return center_; }

 protected:
  bool BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) override;

 private:
  glm::vec3 center_{0.0f};
  float radius_ = 0.5f;
  float height_ = 2.0f;
  int direction_ = 1;
};

}  // namespace ib
