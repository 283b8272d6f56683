/*
 * Turns a ring of fireballs round the hero while the power-up runs, and each ball damages living
 * enemies it touches. StartEffect creates the balls and hands them their damage and owner,
 * LateUpdate advances one shared angle and places them all, and EndEffect destroys them. The
 * Powerup base decides when the ring starts and ends.
 */
#include "meta/PowerupFireballs.h"

#include <cmath>

#include "combat/Projectile.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(FireballController);
IB_REGISTER_COMPONENT(PowerupFireballs);
IB_AT_STARTUP(RegisterPowerupFireballsBase) { ComponentRegistry::RegisterBase("PowerupFireballs", "Powerup"); }

void FireballController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("damage", damage);
}

void FireballController::OnTriggerEnter(Collider* other) {
  if (!other || !other->node()) return;
  Stickman* enemy = EnemyAmongParents(other->node());
  if (!enemy || enemy->isDead) return;
  GameManager* gm = GameManager::get();
  // Without a current level the factor is 1. A damage of 10 at a multiplier of 1.5 hits for 15.
  const float perHit = gm && gm->currentLevel ? gm->currentLevel->weaponDamageMultiplier : 1.0f;
  enemy->GetDamage(damage * perHit, owner ? owner.get() : node());
}

void PowerupFireballs::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("fireballPrefab", fireballPrefab);
  v.Field("nFireballs", nFireballs);
  v.Field("orbitRadius", orbitRadius);
  v.Field("orbitSpeed", orbitSpeed);
  v.Field("orbitHeight", orbitHeight);
  v.Field("fireballDamage", fireballDamage);
}

glm::vec3 PowerupFireballs::RingPoint(const glm::vec3& centre, float radius, float degrees, int i, int n) {
  // The balls are spread evenly: with n = 3 they sit 0, 120 and 240 degrees past the shared angle.
  // The max avoids a division by zero.
  const float a = glm::radians(degrees) + 2.0f * glm::pi<float>() * static_cast<float>(i) / static_cast<float>(std::max(1, n));
  return centre + glm::vec3(std::cos(a) * radius, 0.0f, std::sin(a) * radius);
}

void PowerupFireballs::StartEffect() {
  Engine* e = engine();
  if (!e || fireballPrefab.empty()) return;
  for (int i = 0; i < nFireballs; ++i) {
    // The balls hang under the power-up, not the hero: their shapes must not join its body.
    Node* ball = e->Templates().Instantiate(fireballPrefab.name, node());
    if (!ball) break;
    if (auto* touch = ball->GetComponent<FireballController>()) {
      touch->damage = fireballDamage;
      touch->owner = character->node();
    }
    balls_.emplace_back(ball);
  }
  // Puts the balls on the ring at once instead of leaving them at their spawn point until the next
  // LateUpdate.
  PlaceBalls();
}

void PowerupFireballs::EndEffect() {
  for (const Ref<Node>& b : balls_) {
    if (b) Destroy(b.get());
  }
  balls_.clear();
}

void PowerupFireballs::PlaceBalls() {
  if (!character) return;
  const glm::vec3 centre = character->node()->Position() + glm::vec3(0.0f, orbitHeight, 0.0f);
  // A ball that is already gone still counts, so the others keep their places and its gap stays
  // open.
  const int n = static_cast<int>(balls_.size());
  for (int i = 0; i < n; ++i) {
    if (Node* b = balls_[static_cast<std::size_t>(i)].get()) b->SetPosition(RingPoint(centre, orbitRadius, angle_, i, n));
  }
}

void PowerupFireballs::LateUpdate() {
  if (!IsRunning() || balls_.empty()) return;
  // Wrapping keeps the angle small however long the ring turns: 355 plus a step of 10 becomes 5.
  angle_ = std::fmod(angle_ + orbitSpeed * Time::deltaTime(), 360.0f);
  PlaceBalls();
}

}  // namespace ib
