#pragma once
// What a contact event tells its receiver: the other shape, its body and node, where the two
// touch, how fast they met and how hard the solver pushed them apart.

#include <cstddef>
#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace ib {

class Collider;
class Rigidbody;
class Node;

// One point where two shapes touch, seen from the receiver.
struct ContactPoint {
  glm::vec3 point{0.0f};
  // Points from the other shape toward the receiver's shape.
  glm::vec3 normal{0.0f};
  // Negative while the shapes overlap.
  float separation = 0.0f;
  Collider* thisCollider = nullptr;
  Collider* otherCollider = nullptr;
};

// A contact point as the physics step keeps it: seen from the pair's first shape.
struct RawContact {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};  // toward the pair's first shape
  float separation = 0.0f;
  float impulse = 0.0f;
};

class Collision {
 public:
  // The other shape, its body (null when it stands still) and the other shape's node.
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;
  Node* node = nullptr;
  // The receiver's own shape in this contact.
  Collider* thisCollider = nullptr;
  // The other body's velocity relative to the receiver's, as they came into this step.
  glm::vec3 relativeVelocity{0.0f};
  // The total impulse the solver applied to the receiver in this step.
  glm::vec3 impulse{0.0f};

  int contactCount() const { return static_cast<int>(raw_.size()); }
  // One contact point, seen from the receiver.
  ContactPoint GetContact(int i) const;
  // Every contact point, seen from the receiver.
  const std::vector<ContactPoint>& contacts() const;

  // Used by the physics step to fill the collision for one receiver.
  void Set(std::span<const RawContact> raw, bool flipped);

 private:
  std::span<const RawContact> raw_;
  bool flipped_ = false;
  mutable std::vector<ContactPoint> cache_;
  mutable bool cached_ = false;
};

}  // namespace ib
