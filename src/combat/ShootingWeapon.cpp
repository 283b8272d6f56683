/*
 * Makes a gun fire at the hero in play once the hero is within detectionRadius. Start looks up the
 * hero and the enemy holding the gun, Update turns that enemy and starts ShotSequence, and the
 * sequence runs the delay, the loading, the bullet and the cooldown. shootingEnabled joins the
 * two: it is false from the start of a sequence until its cooldown ends, so shots don't overlap.
 */
#include "combat/ShootingWeapon.h"

#include "combat/BulletController.h"
#include "combat/CharacterManager.h"
#include "combat/Stickman.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ShootingWeapon);

ShootingWeapon::ShootingWeapon() = default;
ShootingWeapon::~ShootingWeapon() = default;

namespace {
constexpr float kLoadSeconds = 0.7f;
constexpr float kSquashedHeight = 0.1f;
constexpr float kRecoverSeconds = 0.3f;
constexpr float kLoadBlinkSeconds = 0.1f;

Node* HeroInPlay() {
  CharacterManager* cm = CharacterManager::get();
  return cm && cm->currentGroundDefender ? cm->currentGroundDefender->node() : nullptr;
}
}  // namespace

void ShootingWeapon::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("impulseForce", impulseForce);
  v.Field("projectile", projectile);
  v.Field("detectionRadius", detectionRadius);
  v.Field("shootingCooldown", shootingCooldown);
  v.Field("randomDelay", randomDelay);
  v.Field("shootParticles", shootParticles);
  v.Field("loadingColor", loadingColor);
  v.Field("loadsBeforShooting", loadsBeforShooting);
}

void ShootingWeapon::Start() {
  shootingEnabled = true;
  target = HeroInPlay();
  parentStickmanEnemy = GetComponentInParent<Stickman>();
  if (target) markedPosition = target->Position();
}

void ShootingWeapon::Update() {
  Node* hero = target.get();
  if (!hero) return;
  if (shootingEnabled && glm::distance(node()->Position(), hero->Position()) < detectionRadius) {
    StartSequence(ShotSequence());
  }
  if (Stickman* enemy = parentStickmanEnemy.get()) {
    // The enemy turns to the hero about the vertical only.
    Node* e = enemy->node();
    const glm::vec3 flat(hero->Position().x, e->Position().y, hero->Position().z);
    // With the hero straight above or below there is no direction to look in, so the enemy keeps
    // its heading.
    if (glm::distance(flat, e->Position()) > 1e-4f) e->LookAt(flat);
  }
}

Task ShootingWeapon::ShotSequence() {
  if (!shootingEnabled) co_return;
  shootingEnabled = false;
  co_await Wait(Random::Range(0.0f, randomDelay));
  // Leaving here keeps shootingEnabled false, so Update starts no further sequence.
  if (!target) co_return;  // the hero is gone: this gun stays quiet
  markedPosition = target->Position();
  Stickman* enemy = parentStickmanEnemy.get();
  Node* body = enemy ? enemy->node() : nullptr;
  // Taken before the squash, since it is the height the body returns to after the shot.
  const float height = body ? body->LocalScale().y : 1.0f;
  if (loadsBeforShooting && body) {
    DOScaleY(body, kSquashedHeight, kLoadSeconds).SetEase(Ease::InOutQuad);
    enemy->MakeBlinkEffects(loadingColor, kLoadBlinkSeconds, 1, true);
  }
  co_await Wait(kLoadSeconds);
  // A loading gun keeps the spot marked before it loaded, so a hero who moves from x = 2 to x = 5
  // meanwhile is shot at where x was 2; a gun without loading aims at 5.
  if (!loadsBeforShooting && target) markedPosition = target->Position();
  Engine* engine = this->engine();
  Node* bullet = engine ? engine->Templates().Instantiate(projectile.name, node()->Position(), glm::quat(1, 0, 0, 0))
                        : nullptr;
  if (bullet) {
    if (auto* bc = bullet->GetComponent<BulletController>()) bc->stickmanEnemy = parentStickmanEnemy;
    const glm::vec3 to = markedPosition - node()->Position();
    if (auto* rb = bullet->GetComponent<Rigidbody>(); rb && glm::length(to) > 1e-6f) {
      rb->AddImpulse(glm::normalize(to) * impulseForce);
    }
  }
  // body is a plain pointer held across the wait, so the enemy reference is tested again before it
  // is used.
  if (loadsBeforShooting && body && parentStickmanEnemy) DOScaleY(body, height, kRecoverSeconds).SetEase(Ease::InBounce);
  if (shootParticles) shootParticles->Play();
  co_await Wait(shootingCooldown);
  shootingEnabled = true;
}

}  // namespace ib
