/*
 * Ties a shape component to the physics world through entry_, which is null while the shape is not
 * registered. Enabling registers it, disabling or destroying takes it out, and changes made in
 * between are passed on only while an entry exists.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Node.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace ib {

Collider::~Collider() {
  // Normally OnDisable has taken the shape out already; this covers a component freed
  // without its lifecycle (the world then forgets it).
  if (entry_) entry_->world->UnregisterCollider(this);
}

void Collider::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("isTrigger", isTrigger_);
}

void Collider::OnEnable() {
  if (PhysicsSystem* s = PhysicsSystem::Current()) s->world().RegisterCollider(this);
}

void Collider::OnDisable() {
  if (entry_) entry_->world->UnregisterCollider(this);
}

void Collider::SetIsTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  if (entry_) entry_->world->ColliderTriggerChanged(this);
}

// Walks up from the shape's own node. A destroyed or inactive body is passed over rather than
// ending the search, so a body further up can take the shape.
Rigidbody* Collider::attachedRigidbody() const {
  for (Node* n = node(); n; n = n->Parent()) {
    for (auto& c : n->Components()) {
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && !rb->IsDestroyed() && rb->isActiveAndEnabled()) {
        return rb;
      }
    }
  }
  return nullptr;
}

BoundingBox Collider::bounds() const {
  if (entry_) return entry_->world->ColliderBounds(entry_);
  return BoundingBox(node() ? node()->Position() : glm::vec3(0.0f), glm::vec3(0.0f));
}

bool Collider::HasShape() const {
  if (!entry_) return false;
  entry_->world->SyncForQuery();
  // entry_ is tested again because the world has run its sync since the first test.
  return entry_ && entry_->built.shape != nullptr;
}

void Collider::ShapeChanged() {
  if (entry_) entry_->world->ColliderShapeChanged(entry_);
}

}  // namespace ib
