#include "combat/Projectile.h"

#include "combat/BulletController.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/ThrowableWeapon.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(Projectile);

namespace {

constexpr float kLingerSeconds = 0.25f;
constexpr float kPiercingLingerSeconds = 1.5f;
constexpr float kLingerShrinkSeconds = 0.15f;
constexpr float kHitShrinkSeconds = 0.1f;
constexpr float kMaxFlightSeconds = 5.0f;

}  // namespace

Stickman* EnemyAmongParents(const Node* n) {
  for (; n; n = n->Parent()) {
    if (Stickman* s = n->GetComponent<Stickman>()) return dynamic_cast<StickmanDefender*>(s) ? nullptr : s;
  }
  return nullptr;
}

void Projectile::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("isPiercingProjectile", isPiercingProjectile);
  v.Field("isThrown", isThrown);
}

void Projectile::Awake() {
  if (!isPiercingProjectile) return;
  for (Projectile* p : node()->GetComponentsInChildren<Projectile>(true)) {
    p->isPiercingProjectile = true;
    for (Collider* c : p->node()->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(true);
  }
}

void Projectile::Update() {
  if (!isThrown || destroying_ || alreadyCollided) return;
  flightTime_ += Time::deltaTime();
  if (flightTime_ >= kMaxFlightSeconds) {
    destroying_ = true;
    Destroy(node());
  }
}

void Projectile::OnCollisionEnter(const Collision& c) {
  if (!isPiercingProjectile) OnContact(c.collider);
}

void Projectile::OnTriggerEnter(Collider* other) {
  if (isPiercingProjectile) OnContact(other);
}

void Projectile::OnContact(Collider* other) {
  if (alreadyCollided || !isThrown || !other || !other->node()) return;
  Node* otherNode = other->node();
  bool hit = false;
  if (Stickman* enemy = EnemyAmongParents(otherNode)) {
    enemy->GetProjectileHit(node());
    hit = true;
  }
  // Hero shots can shoot enemy bullets down.
  if (otherNode->GetComponentInParent<BulletController>()) hit = true;

  if (!hit || isPiercingProjectile) {
    if (!destroying_) {
      destroying_ = true;
      StartSequence(DelayedDestroy());
    }
  } else {
    alreadyCollided = true;
    DeativateColliders();
    StartSequence(ShrinkAndDestroy(kHitShrinkSeconds));
  }
  if (ThrowableWeapon* throwable = GetComponent<ThrowableWeapon>()) throwable->SpawnImpactParticles();
}

void Projectile::DeativateColliders() {
  for (Collider* c : node()->GetComponentsInChildren<Collider>(true)) c->SetEnabled(false);
}

Task Projectile::DelayedDestroy() {
  co_await Wait(isPiercingProjectile ? kPiercingLingerSeconds : kLingerSeconds);
  if (alreadyCollided) co_return;  // a hit in the meantime is shrinking it already
  DeativateColliders();
  co_await ShrinkAndDestroy(kLingerShrinkSeconds);
}

Task Projectile::ShrinkAndDestroy(float seconds) {
  DOScale(node(), 0.0f, seconds);
  co_await Wait(seconds);
  Destroy(node());
}

}  // namespace ib
