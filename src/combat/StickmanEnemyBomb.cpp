/*
 * Carries a walking bomb from first sighting to blast. Update chases the target each frame and
 * starts AttackSequence once; that coroutine hops, arms, starts SelfDestruct beside itself and
 * then waits for leaping range. Leap and fuse both end in Explode, where exploded_ lets just the
 * first of them through. Once it is set, Update stops chasing and later shots are ignored.
 */
#include "combat/StickmanEnemyBomb.h"

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyBomb);
IB_AT_STARTUP(RegisterStickmanEnemyBombBase) { ComponentRegistry::RegisterBase("StickmanEnemyBomb", "StickmanEnemy"); }

namespace {
constexpr float kFirstPause = 0.4f;
constexpr float kAfterHop = 1.0f;
constexpr float kBlinkStep = 0.1f;
constexpr int kBlinkForever = 100000;
}  // namespace

StickmanEnemyBomb::StickmanEnemyBomb() = default;

void StickmanEnemyBomb::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("explosionParticles", explosionParticles);
  v.Field("smokeParticle", smokeParticle);
  v.Field("detectionRadius", detectionRadius);
  v.Field("jumpToPlayerRadius", jumpToPlayerRadius);
  v.Field("shakeAnimationDuration", shakeAnimationDuration);
  v.Field("smokeParticlesPlaceholder", smokeParticlesPlaceholder);
  v.Field("speedWhenAttacking", speedWhenAttacking);
  v.Field("attackingColor", attackingColor);
  v.Field("finalJumpPower", finalJumpPower);
  v.Field("jumpDuration", jumpDuration);
  v.Field("hurtRange", hurtRange);
  v.Field("explosionHurt", explosionHurt);
  v.Field("initialJumpForce", initialJumpForce);
  v.Field("autodestructionTimer", autodestructionTimer);
  v.Field("model", model);
}

void StickmanEnemyBomb::OnEnable() { BasicEnemyInitialitzation(); }

void StickmanEnemyBomb::Update() {
  if (!target || exploded_) return;
  if (!isInAttackSequence && glm::distance(node()->Position(), target->Position()) <= detectionRadius) {
    isInAttackSequence = true;
    StartSequence(AttackSequence());
  }
  LookToTarget();
  if (movesTowardsTarget) {
    baseEnemyBehaviourActivated = true;
    MoveTowardsTarget();
  }
}

Task StickmanEnemyBomb::AttackSequence() {
  co_await Wait(kFirstPause);
  // The warning hop, in place: the model hops while the bomb keeps to the ground it walks.
  Node* hopper = model ? model.get() : node();
  // Jumping to its own local position makes the hop purely vertical. The tween is not awaited, so
  // the pause below counts from take-off: with the default one-second hop, landing and arming fall
  // together, about 1.4 s after detection.
  DOLocalJump(hopper, hopper->LocalPosition(), initialJumpForce, 1, shakeAnimationDuration).SetEase(Ease::Linear);
  co_await Wait(kAfterHop);
  // Armed.
  armed_ = true;
  if (Engine* e = engine(); e && !smokeParticle.empty()) {
    Node* parent = smokeParticlesPlaceholder ? smokeParticlesPlaceholder.get() : node();
    if (Node* smoke = e->Templates().Instantiate(smokeParticle.name, parent)) {
      if (auto* ps = smoke->GetComponent<ParticleSystem>()) ps->Play();
    }
  }
  if (agent) agent->SetSpeed(speedWhenAttacking);
  MakeBlinkEffects(attackingColor, kBlinkStep, kBlinkForever, true);
  // The fuse counts from arming and is not stopped by the leap. With the defaults, a leap begun
  // 2.8 s after arming would blast at 3.3 s, but the fuse sets it off at 3.0 s.
  StartSequence(SelfDestruct());
  // A vanished target also ends the wait, which keeps the distance test from reading a null
  // target. The sequence then quits, while the fuse keeps running.
  co_await WaitUntil([this] { return !target || glm::distance(node()->Position(), target->Position()) <= jumpToPlayerRadius; });
  if (!target) co_return;
  // The leap at where the hero stands now.
  StopBlinking();
  // Update would otherwise go on walking the node while the jump tween moves it.
  movesTowardsTarget = false;
  // The leap leaves the ground: the agent lets go of the node until the blast.
  if (agent) agent->SetEnabled(false);
  if (rb) rb->SetIsKinematic(true);
  DOJump(node(), target->Position(), finalJumpPower, 1, jumpDuration).SetEase(Ease::Linear);
  co_await Wait(jumpDuration * 0.5f);
  Explode();
}

Task StickmanEnemyBomb::SelfDestruct() {
  co_await Wait(autodestructionTimer);
  Explode();
}

void StickmanEnemyBomb::Explode() {
  // The isDead test keeps a pending fuse or leap from blasting a bomb already shot down. The flag
  // goes up before any damage is dealt, so a call that comes back here from the damage or the
  // death returns at once.
  if (exploded_ || isDead) return;
  exploded_ = true;
  const glm::vec3 at = node()->Position();
  if (Engine* e = engine(); e && !explosionParticles.empty()) {
    if (Node* fx = e->Templates().Instantiate(explosionParticles.name, at, glm::quat(1, 0, 0, 0))) {
      if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
    }
  }
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  if (hero && !hero->isDead && glm::distance(hero->node()->Position(), at) <= hurtRange) {
    hero->GetDamage(explosionHurt, node());
  }
  // The hero's death may have ended the level and swept the bomb away already.
  if (!IsDestroyed()) Die();
}

void StickmanEnemyBomb::GetProjectileHit(Node* attacker) {
  // Shots at a bomb that has blown already change nothing.
  if (exploded_) return;
  StickmanEnemy::GetProjectileHit(attacker);
}

}  // namespace ib
