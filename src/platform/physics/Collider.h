#pragma once
// The base of every collision shape. A shape on a body's node, or on a node below it (up to
// the next body), moves with that body and is part of it; a shape with no body above it
// stands still. A trigger shape reports what enters and leaves it and pushes nothing.
// The node's layer decides what the shape touches (content/physics.json); layer changes are
// picked up at the next physics step. A shape that leaves the world (switched off, its node
// deactivated or destroyed) ends its contacts without exit events.

#include <glm/glm.hpp>

#include "platform/core/BoundingBox.h"
#include "platform/core/Component.h"

namespace ib {

class Rigidbody;

namespace physics_detail {
struct ColliderEntry;
struct BuiltShape;
class World;
}  // namespace physics_detail

class Collider : public Component {
 public:
  ~Collider() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  bool isTrigger() const { return isTrigger_; }
  // Makes the shape a trigger volume (or a solid shape again).
  void SetIsTrigger(bool trigger);
  // The body this shape belongs to: the nearest body on its node or above; null when static.
  Rigidbody* attachedRigidbody() const;
  // The shape's box in world space (empty at the node's position while it has no shape).
  BoundingBox bounds() const;
  // False when the shape could not be built (a degenerate mesh), or is not in the world.
  bool HasShape() const;
  // The shape's centre in the node's own space.
  virtual glm::vec3 LocalCenter() const { return glm::vec3(0.0f); }

 protected:
  // Tells the physics world that the shape's size or form changed.
  void ShapeChanged();
  // Builds the physics shape at this world scale (the node's scale, made positive); false
  // when no usable shape can be made. movingBody: the shape belongs to a body.
  virtual bool BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) = 0;

  bool isTrigger_ = false;

 private:
  friend class physics_detail::World;
  physics_detail::ColliderEntry* entry_ = nullptr;
};

}  // namespace ib
