#pragma once
// A box shape: its centre and size in the node's own space (scaled with the node).

#include "platform/physics/Collider.h"

namespace ib {

class BoxCollider : public Collider {
  IB_COMPONENT(BoxCollider)
 public:
  void Fields(FieldVisitor& v) override;

  const glm::vec3& center() const { return center_; }
  const glm::vec3& size() const { return size_; }
  // Moves the box within its node.
  void SetCenter(const glm::vec3& c);
  // Resizes the box (negative sizes count as positive).
  void SetSize(const glm::vec3& s);
  glm::vec3 LocalCenter() const override { return center_; }

 protected:
  bool BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) override;

 private:
  glm::vec3 center_{0.0f};
  glm::vec3 size_{1.0f};
};

}  // namespace ib
