/*
 * Carries a shot from flight through contact to removal. Collision and trigger events both end in
 * OnContact, which damages an enemy once, then either bounces the shot, lets it linger or shrinks
 * it away. Two flags steer the end: destroying_ means a removal has been scheduled and stops the
 * flight clock, while alreadyCollided makes later contacts be ignored. hit_ remembers struck
 * enemies for both the contact check and the choice of the next bounce.
 */
#include "combat/Projectile.h"

#include <algorithm>

#include "combat/BulletController.h"
#include "combat/EnemyController.h"
#include "combat/HeroAiming.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/ThrowableWeapon.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(Projectile);

namespace {

constexpr float kLingerSeconds = 0.25f;
constexpr float kPiercingLingerSeconds = 1.5f;
constexpr float kLingerShrinkSeconds = 0.15f;
constexpr float kHitShrinkSeconds = 0.1f;
constexpr float kMaxFlightSeconds = 5.0f;
// A bounced shot keeps at least this speed toward its next enemy.
constexpr float kLeastBounceSpeed = 4.0f;

}  // namespace

// The nearest Stickman going up decides: if it is a StickmanDefender the search ends with null
// instead of looking further up.
Stickman* EnemyAmongParents(const Node* n) {
  for (; n; n = n->Parent()) {
    if (Stickman* s = n->GetComponent<Stickman>()) return dynamic_cast<StickmanDefender*>(s) ? nullptr : s;
  }
  return nullptr;
}

int BounceTargetIndex(std::span<const glm::vec3> candidates, const glm::vec3& from, float range) {
  const int i = NearestIndex(candidates, from);
  // The range is inclusive: with a range of 6, a nearest candidate at 6 is taken and one at 7
  // gives -1.
  if (i < 0 || glm::distance(candidates[static_cast<std::size_t>(i)], from) > range) return -1;
  return i;
}

void Projectile::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("isPiercingProjectile", isPiercingProjectile);
  v.Field("isThrown", isThrown);
  v.Field("forceMultiplier", forceMultiplier);
  v.Field("bouncesLeft", bouncesLeft);
  v.Field("bounceRange", bounceRange);
}

void Projectile::Awake() {
  if (isPiercingProjectile) MakePiercing();
}

void Projectile::MakePiercing() {
  for (Projectile* p : node()->GetComponentsInChildren<Projectile>(true)) {
    p->isPiercingProjectile = true;
    for (Collider* c : p->node()->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(true);
  }
}

void Projectile::Update() {
  if (!isThrown || destroying_ || alreadyCollided) return;
  if (bouncesLeft > 0) {
    // Remembers the highest speed seen, because a collision may already have slowed the body when
    // BounceOn needs it.
    if (Rigidbody* body = GetComponent<Rigidbody>()) cruiseSpeed_ = std::max(cruiseSpeed_, glm::length(body->velocity()));
  }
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
  // A bounced shot has trigger shapes for a moment, so its contacts arrive here instead of in
  // OnCollisionEnter.
  if (isPiercingProjectile || passingThrough_) OnContact(other);
}

void Projectile::OnContact(Collider* other) {
  if (alreadyCollided || !isThrown || !other || !other->node()) return;
  Node* otherNode = other->node();
  bool hit = false;
  if (Stickman* enemy = EnemyAmongParents(otherNode)) {
    for (const ObjectRef& h : hit_) {
      // Another shape of an enemy already hit ends the contact here, with no damage and no removal
      // started.
      if (h.GetObject() == enemy) return;
    }
    hit_.emplace_back(enemy);
    enemy->GetProjectileHit(node());
    if (forceMultiplier > 1.0f && !enemy->IsDestroyed()) HitWithForce(*enemy);
    hit = true;
    // A successful bounce returns before the removal code and the impact particles, so the shot
    // stays live.
    if (!isPiercingProjectile && bouncesLeft > 0 && BounceOn(*enemy)) return;
  }
  // Hero shots can shoot enemy bullets down.
  if (otherNode->GetComponentInParent<BulletController>()) hit = true;

  // Ground contacts and piercing shots come here with alreadyCollided still false, so contacts
  // during the linger are still handled. destroying_ keeps a second contact from starting another
  // timer.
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

void Projectile::HitWithForce(Stickman& enemy) {
  if (enemy.isDead) return;
  GameManager* gm = GameManager::get();
  const float perHit = gm && gm->currentLevel ? gm->currentLevel->weaponDamageMultiplier : 1.0f;
  // Adds only the part above an ordinary hit: a multiplier of 3 with 2 damage per hit gives (3 -
  // 1) * 2 = 4 extra.
  enemy.GetDamage((forceMultiplier - 1.0f) * perHit, node());
  if (enemy.IsDestroyed() || enemy.isDead) return;
  // The knock-back of the hit has just begun: a forceful shot adds to it along its flight.
  Rigidbody* body = enemy.node()->GetComponent<Rigidbody>();
  Rigidbody* self = GetComponent<Rigidbody>();
  if (!body || body->isKinematic() || !self) return;
  glm::vec3 along = self->velocity();
  along.y = 0.0f;
  if (glm::length(along) < 1e-4f) return;
  // Scaling by mass makes the change of speed independent of it: a multiplier of 3 adds 2 * (3 -
  // 1) = 4 units per second.
  body->AddImpulse(glm::normalize(along) * body->mass() * 2.0f * (forceMultiplier - 1.0f));
}

bool Projectile::BounceOn(const Stickman& from) {
  EnemyController* registry = EnemyController::get();
  Rigidbody* self = GetComponent<Rigidbody>();
  if (!registry || !self) return false;
  std::vector<glm::vec3> at;
  std::vector<Stickman*> who;
  for (const Ref<Stickman>& e : registry->LivingEnemies()) {
    if (!e || e->isDead || e.get() == &from) continue;
    bool already = false;
    for (const ObjectRef& h : hit_) already = already || h.GetObject() == e.get();
    if (already) continue;
    // The middle of its body, not its feet.
    Collider* shape = e->node()->GetComponentInChildren<Collider>();
    at.push_back(shape ? shape->bounds().center : e->node()->Position() + glm::vec3(0.0f, 0.5f, 0.0f));
    who.push_back(e.get());
  }
  const int i = BounceTargetIndex(at, node()->Position(), bounceRange);
  if (i < 0) return false;
  const glm::vec3 to = at[static_cast<std::size_t>(i)] - node()->Position();
  if (glm::length(to) < 1e-4f) return false;
  // A shot that flew at 12 and was slowed to 3 by the impact leaves at 12; the floor of 4 applies
  // when both are lower.
  const float speed = std::max({cruiseSpeed_, glm::length(self->velocity()), kLeastBounceSpeed});
  self->SetVelocity(glm::normalize(to) * speed);
  bouncesLeft -= 1;
  // Each leg gets the full five seconds of flight.
  flightTime_ = 0.0f;
  if (!passingThrough_) StartSequence(PassThrough());
  return true;
}

Task Projectile::PassThrough() {
  passingThrough_ = true;
  for (Collider* c : node()->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(true);
  co_await Wait(0.15f);
  passingThrough_ = false;
  // Solid shapes come back only for a shot still in play; a piercing one must keep its triggers.
  if (isPiercingProjectile || alreadyCollided) co_return;
  for (Collider* c : node()->GetComponentsInChildren<Collider>(true)) c->SetIsTrigger(false);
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
