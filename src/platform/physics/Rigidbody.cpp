/*
 * Mirrors a body's settings and motion between the component and its Bullet body. entry_ is the
 * switch: while it is null the body is out of the world, so setters only store values, velocities
 * and instant pushes collect in the pending members, and moves go straight to the node. Once
 * OnEnable has registered the body, setters also have the World apply the stored value, and reads
 * come from Bullet. Pushes leave a kinematic body alone, and calls that should set a resting body
 * moving also wake it.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"

namespace ib {

IB_REGISTER_COMPONENT(Rigidbody);

using physics_detail::ToBt;
using physics_detail::ToGlm;

Rigidbody::~Rigidbody() {
  // Unregisters through the entry's own world rather than PhysicsSystem::Current(), so it does not
  // depend on an engine still running. A null entry_ means there is nothing to remove.
  if (entry_) entry_->world->UnregisterBody(this);
}

// The visitor gets the members themselves, so a value written through it bypasses the limits in
// the setters; AddForce therefore applies the mass floor again before dividing.
void Rigidbody::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("mass", mass_);
  v.Field("drag", drag_);
  v.Field("angularDrag", angularDrag_);
  v.Field("useGravity", useGravity_);
  v.Field("isKinematic", isKinematic_);
  v.Field("constraints", constraints_);
  v.Field("collisionDetectionMode", detection_);
}

void Rigidbody::OnEnable() {
  // Without a physics system the body is simply not registered, and the component goes on storing
  // values.
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().RegisterBody(this);
}

void Rigidbody::OnDisable() {
  if (entry_) entry_->world->UnregisterBody(this);
}

void Rigidbody::SetMass(float kilograms) {
  // The floor keeps divisions by the mass finite: SetMass(0) stores 0.001.
  mass_ = std::max(kilograms, 0.001f);
  if (entry_) entry_->world->ApplyMass(entry_);
}

void Rigidbody::SetIsKinematic(bool kinematic) {
  // Switching brings the body to rest, so setting the mode it already has must not reach
  // ApplyMode.
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (entry_) entry_->world->ApplyMode(entry_);
}

void Rigidbody::SetUseGravity(bool on) {
  useGravity_ = on;
  if (entry_) {
    entry_->world->ApplyGravity(entry_);
    // Bullet does not move a sleeping body, so without this a resting one would hang in place
    // after gravity comes on.
    entry_->body->activate();
  }
}

void Rigidbody::SetDrag(float drag) {
  drag_ = std::max(drag, 0.0f);
  if (entry_) entry_->world->ApplyDamping(entry_);
}

void Rigidbody::SetAngularDrag(float drag) {
  angularDrag_ = std::max(drag, 0.0f);
  if (entry_) entry_->world->ApplyDamping(entry_);
}

void Rigidbody::SetConstraints(int flags) {
  // Drops bits that are not freeze flags: 129 & 126 gives 0.
  constraints_ = flags & FREEZE_ALL;
  if (entry_) entry_->world->ApplyConstraints(entry_);
}

void Rigidbody::SetFreezeRotation(bool freeze) {
  // Position locks survive either way. From 20 (position Y and rotation X), freezing gives 116 and
  // freeing gives 4.
  SetConstraints(freeze ? (constraints_ | FREEZE_ROTATION) : (constraints_ & ~FREEZE_ROTATION));
}

void Rigidbody::SetCollisionDetectionMode(CollisionDetectionMode mode) {
  detection_ = mode;
  if (entry_) entry_->world->ApplyContinuous(entry_);
}

glm::vec3 Rigidbody::velocity() const {
  return entry_ ? ToGlm(entry_->body->getLinearVelocity()) : pendingVelocity_;
}

void Rigidbody::SetVelocity(const glm::vec3& v) {
  if (!entry_) {
    pendingVelocity_ = v;
    return;
  }
  if (isKinematic_) return;
  // Setting a velocity directly bypasses Bullet's own use of the factor, so it is multiplied in
  // here; an axis whose factor is 0 stays still.
  entry_->body->setLinearVelocity(ToBt(v) * entry_->body->getLinearFactor());
  // A zero velocity is no reason to wake a sleeping body.
  if (v != glm::vec3(0.0f)) entry_->body->activate();
}

glm::vec3 Rigidbody::angularVelocity() const {
  return entry_ ? ToGlm(entry_->body->getAngularVelocity()) : pendingAngularVelocity_;
}

void Rigidbody::SetAngularVelocity(const glm::vec3& w) {
  if (!entry_) {
    pendingAngularVelocity_ = w;
    return;
  }
  if (isKinematic_) return;
  entry_->body->setAngularVelocity(ToBt(w) * entry_->body->getAngularFactor());
  if (w != glm::vec3(0.0f)) entry_->body->activate();
}

glm::vec3 Rigidbody::position() const {
  if (entry_) {
    // A move still waiting for the step is reported as the position already, so code reads back
    // what it just set.
    if (entry_->movePosition) return ToGlm(entry_->moveTarget);
    return ToGlm(entry_->body->getWorldTransform().getOrigin());
  }
  return node() ? node()->Position() : glm::vec3(0.0f);
}

glm::quat Rigidbody::rotation() const {
  if (entry_) {
    if (entry_->moveRotation) return ToGlm(entry_->moveTargetRotation);
    return ToGlm(entry_->body->getWorldTransform().getRotation());
  }
  return node() ? node()->Rotation() : glm::quat(1, 0, 0, 0);
}

void Rigidbody::AddForce(const glm::vec3& force, ForceMode mode) {
  if (isKinematic_) return;
  // An impulse of 6 on a mass of 2 adds 3 to the pending velocity. FORCE and ACCELERATION act over
  // a step and are dropped here.
  if (!entry_) {
    // Not in the world: only the immediate kinds can be kept for when it enters.
    if (mode == ForceMode::IMPULSE) pendingVelocity_ += force / std::max(mass_, 0.001f);
    if (mode == ForceMode::VELOCITY_CHANGE) pendingVelocity_ += force;
    return;
  }
  btRigidBody* b = entry_->body.get();
  btVector3 f = ToBt(force);
  switch (mode) {
    case ForceMode::FORCE:
      b->applyCentralForce(f);
      break;
    case ForceMode::ACCELERATION:
      // Bullet divides by the mass, so multiplying first cancels it: an acceleration of 5 on 2 kg
      // is applied as a force of 10.
      b->applyCentralForce(f * mass_);
      break;
    case ForceMode::IMPULSE:
      b->applyCentralImpulse(f);
      break;
    case ForceMode::VELOCITY_CHANGE:
      b->applyCentralImpulse(f * mass_);
      break;
  }
  b->activate();
}

void Rigidbody::AddForceAtPosition(const glm::vec3& force, const glm::vec3& point, ForceMode mode) {
  if (isKinematic_ || !entry_) {
    // AddForce ignores a kinematic body and, outside the world, keeps instant pushes; the turning
    // part is lost as no body exists to take it.
    AddForce(force, mode);
    return;
  }
  btRigidBody* b = entry_->body.get();
  // Bullet wants the point as an offset from the centre of mass, in world axes.
  btVector3 rel = ToBt(point) - b->getWorldTransform().getOrigin();
  btVector3 f = ToBt(force);
  if (mode == ForceMode::ACCELERATION || mode == ForceMode::VELOCITY_CHANGE) f *= mass_;
  if (mode == ForceMode::FORCE || mode == ForceMode::ACCELERATION) {
    b->applyForce(f, rel);
  } else {
    b->applyImpulse(f, rel);
  }
  b->activate();
}

void Rigidbody::AddTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic_ || !entry_) return;
  btRigidBody* b = entry_->body.get();
  btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::FORCE:
      b->applyTorque(t);
      break;
    case ForceMode::ACCELERATION:
      // Inverting the inverse inertia gives the world-space inertia, which turns an angular
      // acceleration into the torque that causes it.
      b->applyTorque(b->getInvInertiaTensorWorld().inverse() * t);
      break;
    case ForceMode::IMPULSE:
      b->applyTorqueImpulse(t);
      break;
    case ForceMode::VELOCITY_CHANGE:
      b->setAngularVelocity(b->getAngularVelocity() + t * b->getAngularFactor());
      break;
  }
  b->activate();
}

void Rigidbody::MovePosition(const glm::vec3& p) {
  if (!entry_) {
    if (node()) node()->SetPosition(p);
    return;
  }
  // Only notes the target; a second call before the step replaces the first.
  entry_->movePosition = true;
  entry_->moveTarget = ToBt(p);
}

void Rigidbody::MoveRotation(const glm::quat& q) {
  if (!entry_) {
    if (node()) node()->SetRotation(q);
    return;
  }
  entry_->moveRotation = true;
  entry_->moveTargetRotation = ToBt(glm::normalize(q));
}

void Rigidbody::Sleep() {
  if (!entry_ || isKinematic_) return;
  btRigidBody* b = entry_->body.get();
  // Clearing both velocities first keeps the body from resuming its old motion when it wakes.
  b->setLinearVelocity(btVector3(0, 0, 0));
  b->setAngularVelocity(btVector3(0, 0, 0));
  b->setActivationState(ISLAND_SLEEPING);
}

void Rigidbody::WakeUp() {
  // Bullet's activate ignores kinematic bodies unless forced.
  if (entry_) entry_->body->activate(true);
}

bool Rigidbody::IsSleeping() const {
  return entry_ && !isKinematic_ && entry_->body->getActivationState() == ISLAND_SLEEPING;
}

}  // namespace ib
