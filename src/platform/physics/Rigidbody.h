#pragma once
// A body that the physics step moves: it gathers the shapes on its node and below into one
// body. A dynamic body falls, is pushed and writes its placement to the node after every
// step; a kinematic body follows its node (moved by code or tweens), pushes dynamic bodies
// out of its way and is never pushed itself. Moving the node of a dynamic body teleports it
// (keeping its velocity). The centre of mass is the node's origin.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Component.h"

namespace ib {

namespace physics_detail {
struct BodyEntry;
class World;
}  // namespace physics_detail

enum class ForceMode {
  FORCE = 0,            // newtons, spread over the step, divided by the mass
  ACCELERATION = 1,     // like FORCE, ignoring the mass
  IMPULSE = 2,          // newton-seconds at once, divided by the mass
  VELOCITY_CHANGE = 3,  // a change of velocity at once, ignoring the mass
};

// Flags that lock the body's movement along or about world axes.
enum RigidbodyConstraints : int {
  RIGIDBODY_CONSTRAINTS_NONE = 0,
  FREEZE_POSITION_X = 2,
  FREEZE_POSITION_Y = 4,
  FREEZE_POSITION_Z = 8,
  FREEZE_ROTATION_X = 16,
  FREEZE_ROTATION_Y = 32,
  FREEZE_ROTATION_Z = 64,
  FREEZE_POSITION = 14,
  FREEZE_ROTATION = 112,
  FREEZE_ALL = 126,
};

enum class CollisionDetectionMode { DISCRETE = 0, CONTINUOUS = 1 };
IB_ENUM_NAMES(CollisionDetectionMode, {0, "DISCRETE"}, {1, "CONTINUOUS"})

class Rigidbody : public Component {
  IB_COMPONENT(Rigidbody)
 public:
  ~Rigidbody() override;
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  float mass() const { return mass_; }
  // Sets the mass in kilograms (at least a gram).
  void SetMass(float kilograms);
  bool isKinematic() const { return isKinematic_; }
  // Switches between following the node (kinematic) and being moved by physics; either way
  // the body starts the switch at rest.
  void SetIsKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void SetUseGravity(bool on);
  float drag() const { return drag_; }
  // Slows the body down in flight (0: no slowing).
  void SetDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void SetAngularDrag(float drag);
  int constraints() const { return constraints_; }
  // Locks movement and turning along world axes (RigidbodyConstraints flags).
  void SetConstraints(int flags);
  bool freezeRotation() const { return (constraints_ & FREEZE_ROTATION) == FREEZE_ROTATION; }
  // Locks or frees turning about every axis.
  void SetFreezeRotation(bool freeze);
  CollisionDetectionMode collisionDetectionMode() const { return detection_; }
  // CONTINUOUS keeps fast small bodies from passing through thin walls.
  void SetCollisionDetectionMode(CollisionDetectionMode mode);

  // Velocity in metres per second (world space).
  glm::vec3 velocity() const;
  void SetVelocity(const glm::vec3& v);
  // Turning speed in radians per second about world axes.
  glm::vec3 angularVelocity() const;
  void SetAngularVelocity(const glm::vec3& w);
  // The body's placement as the physics world holds it.
  glm::vec3 position() const;
  glm::quat rotation() const;

  // Pushes the body through its centre (ignored while kinematic).
  void AddForce(const glm::vec3& force, ForceMode mode = ForceMode::FORCE);
  // Pushes the body at once by an impulse through its centre.
  void AddImpulse(const glm::vec3& impulse) { AddForce(impulse, ForceMode::IMPULSE); }
  // Pushes the body at a world point, which may also turn it.
  void AddForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode = ForceMode::FORCE);
  // Turns the body (torque about world axes).
  void AddTorque(const glm::vec3& torque, ForceMode mode = ForceMode::FORCE);
  // Moves the body to a position in the next physics step: a kinematic body sweeps there
  // (pushing what is in the way), a dynamic one is put there. The node follows after the step.
  void MovePosition(const glm::vec3& position);
  // Turns the body to a rotation in the next physics step, like MovePosition.
  void MoveRotation(const glm::quat& rotation);

  // Puts the body to sleep until something touches it or code wakes it.
  void Sleep();
  void WakeUp();
  bool IsSleeping() const;

 private:
  friend class physics_detail::World;
  physics_detail::BodyEntry* entry_ = nullptr;
  float mass_ = 1.0f;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  bool useGravity_ = true;
  bool isKinematic_ = false;
  int constraints_ = RIGIDBODY_CONSTRAINTS_NONE;
  CollisionDetectionMode detection_ = CollisionDetectionMode::DISCRETE;
  // Kept while the body is not in the world (its node inactive) and applied when it enters.
  glm::vec3 pendingVelocity_{0.0f};
  glm::vec3 pendingAngularVelocity_{0.0f};
};

}  // namespace ib
