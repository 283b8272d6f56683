/*
 * Runs an enemy that chases the hero over the navigation mesh and strikes it on contact. Enabling
 * finds the hero, body and agent and starts the chase; Update then activates the enemy by
 * distance, refreshes the agent's destination and starts dashes. Collision callbacks lead through
 * TouchedSomething to AttackTarget, while hits arrive through GetProjectileHit and end in
 * KnockBack. Timed sequences and per-frame code meet in a few flags: hurtSequence holds back new
 * destinations, isDashing a second dash, attackEnabled a second strike.
 */
#include "combat/StickmanEnemy.h"

#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/anim/Animator.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemy);
IB_AT_STARTUP(RegisterStickmanEnemyBase) {
  ComponentRegistry::RegisterBase("StickmanEnemy", "Stickman");
  RegisterMethod<StickmanEnemy>("DoMeleeAttackAnimation", &StickmanEnemy::DoMeleeAttackAnimation);
  RegisterMethod<StickmanEnemy>("LookToTarget", &StickmanEnemy::LookToTarget);
}

namespace {

constexpr float kKnockBackTime = 0.1f;
constexpr float kDashLeg = 0.2f;
// Counted from the start of a dash. Out and back take 2 x 0.2 = 0.4 s, which leaves 0.75 s before
// the next dash may begin.
constexpr float kDashPeriod = 1.15f;
constexpr float kDashLift = 0.5f;
constexpr float kLungeLeg = 0.2f;
constexpr float kLungeTilt = 60.0f;
constexpr float kGiantCrush = 1000.0f;
constexpr float kWalkingSpeed = 0.15f;

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

// The turn about the vertical axis that faces along a flat direction (+Z forward).
glm::quat FacingAlong(const glm::vec3& flat) {
  // With x first, +Z gives 0 degrees and +X gives 90. Callers filter out near-zero vectors, which
  // have no direction to face.
  return glm::angleAxis(std::atan2(flat.x, flat.z), glm::vec3(0.0f, 1.0f, 0.0f));
}

// Null without a character manager or a hero in play, so callers check the result.
StickmanDefender* HeroInPlay() {
  CharacterManager* cm = CharacterManager::get();
  return cm ? cm->currentGroundDefender.get() : nullptr;
}

}  // namespace

void StickmanEnemy::Fields(FieldVisitor& v) {
  Stickman::Fields(v);
  v.Field("movesTowardsTarget", movesTowardsTarget);
  v.Field("triggersWinLevelAfterDeath", triggersWinLevelAfterDeath);
  v.Field("repelForce", repelForce);
  v.Field("makesHurtSequence", makesHurtSequence);
  v.Field("doMeleeHitAnimation", doMeleeHitAnimation);
  v.Field("keepDistanceWhenAttacking", keepDistanceWhenAttacking);
  v.Field("customRotation", customRotation);
  v.Field("customRotationSpeed", customRotationSpeed);
  v.Field("enemyActivationRadius", enemyActivationRadius);
  v.Field("enemyAttackRange", enemyAttackRange);
}

void StickmanEnemy::Awake() {
  Stickman::Awake();
  // Enemies placed in the layout by hand join here; spawned ones are listed already.
  if (EnemyController* registry = EnemyController::get()) registry->RegisterEnemy(this);
  // The agent must not turn the node itself here, or it would compete with the slerp in
  // MoveTowardsTarget.
  if (customRotation) {
    if (auto* a = GetComponent<NavMeshAgent>()) a->SetUpdateRotation(false);
  }
}

void StickmanEnemy::OnEnable() { BasicEnemyInitialitzation(); }

void StickmanEnemy::BasicEnemyInitialitzation() {
  if (StickmanDefender* hero = HeroInPlay()) target = hero->node();
  rb = GetComponent<Rigidbody>();
  agent = GetComponent<NavMeshAgent>();
  if (movesTowardsTarget) InitAttackBehaviour();
}

void StickmanEnemy::InitAttackBehaviour() { StartSequence(StartChaseNextFrame()); }

Task StickmanEnemy::StartChaseNextFrame() {
  // Raised before the wait, not after it; the explicit call below follows a frame later.
  movingTowardsTarget = true;
  co_await NextFrame();
  MoveTowardsTarget();
}

void StickmanEnemy::Update() {
  ShowWalking();
  if (!target) return;
  const float d = glm::distance(node()->Position(), target->Position());
  // Activation is one-way: once the hero has been near enough, moving away again doesn't put the
  // enemy back to waiting.
  if (!baseEnemyBehaviourActivated) {
    if (d < enemyActivationRadius) {
      baseEnemyBehaviourActivated = true;
    } else {
      LookToTarget();
    }
  }
  // For an enemy that keeps its distance, this test and the dash test below split at
  // enemyAttackRange: with a range of 1, a distance of 1.5 refreshes the chase and 0.8 starts a
  // dash.
  if (movingTowardsTarget && movesTowardsTarget && (!keepDistanceWhenAttacking || d > enemyAttackRange)) {
    MoveTowardsTarget();
  }
  if (keepDistanceWhenAttacking && d <= enemyAttackRange && !isDashing) StartSequence(DoPseudoMeleeAttackAnimation());
}

void StickmanEnemy::ShowWalking() {
  if (!animator_) animator_ = GetComponentInChildren<Animator>();
  Animator* a = animator_.get();
  if (!a || !a->HasParameter("IsWalking")) return;
  // Vertical speed is dropped, so being pushed up or falling doesn't count as walking.
  const bool walking = agent && glm::length(Flat(agent->velocity())) > kWalkingSpeed;
  if (a->GetBool("IsWalking") != walking) a->SetBool("IsWalking", walking);
}

void StickmanEnemy::LookToTarget() {
  if (!target) return;
  const glm::vec3 to = Flat(target->Position() - node()->Position());
  // A hero straight above or below gives no heading; without this return the enemy would snap to
  // face +Z.
  if (glm::length(to) < 1e-5f) return;
  node()->SetRotation(FacingAlong(to));
}

void StickmanEnemy::MoveTowardsTarget() {
  if (!target) return;
  // A destination is refused during a knock-back, which has just cleared the path, and before
  // activation, so an early call from the enable step can't start the chase too soon.
  if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh() && !hurtSequence && baseEnemyBehaviourActivated) {
    agent->SetDestination(target->Position());
  }
  if (customRotation) {
    const glm::vec3 to = Flat(target->Position() - node()->Position());
    if (glm::length(to) > 1e-5f) {
      // The share of the remaining turn made this frame. At speed 20, a frame of 0.016 s covers
      // 0.32 of it; from 0.05 s on, the cap at 1 stops the turn from overshooting.
      const float t = std::min(1.0f, customRotationSpeed * Time::deltaTime());
      node()->SetRotation(glm::slerp(node()->Rotation(), FacingAlong(to), t));
    }
  }
}

bool StickmanEnemy::IsOutOfScreen() const { return StickmanDefender::IsOutOfScreen(node()->Position()); }

// ---- Striking ----

void StickmanEnemy::OnCollisionEnter(const Collision& c) { TouchedSomething(c); }

// Staying in contact counts too, so an enemy pressed against the hero strikes again once its
// cooldown ends.
void StickmanEnemy::OnCollisionStay(const Collision& c) { TouchedSomething(c); }

void StickmanEnemy::TouchedSomething(const Collision& c) {
  // Only the hero's own body counts (its drawn parts are shapes of that body); enemies
  // crowding each other touch all the time and are turned away at once.
  StickmanDefender* hero = HeroInPlay();
  if (!hero || isDead || !c.rigidbody || c.rigidbody->node() != hero->node()) return;
  // Being crushed comes before the strike and ignores attackEnabled, so a giant hero takes no hit
  // from this touch.
  if (hero->destroyEnemyOnTouch()) {
    GetDamage(kGiantCrush, hero->node());
    return;
  }
  AttackTarget(hero);
}

void StickmanEnemy::AttackTarget(StickmanDefender* hero) {
  if (!attackEnabled || !hero) return;
  // Lowered before any damage is dealt, so further contacts during the cooldown return at the
  // check above.
  attackEnabled = false;
  if (rb) rb->SetVelocity(glm::vec3(0.0f));
  if (doMeleeHitAnimation) DoMeleeAttackAnimation();
  hero->GetDamage(attack, node());
  // The hero's death may have ended the level and swept this enemy away with it.
  if (!IsDestroyed()) StartSequence(StrikeCooldown());
}

Task StickmanEnemy::StrikeCooldown() {
  co_await Wait(attackCooldown);
  attackEnabled = true;
}

// Hangs the enemy under a helper pivot just behind it and stretches the pivot along its own Z
// axis, which carries the enemy forward and back in 2 x 0.2 = 0.4 s. The pivot is created once and
// reused by later lunges.
void StickmanEnemy::DoMeleeAttackAnimation() {
  if (!target) return;
  Engine* e = engine();
  if (!e) return;
  if (!meleeAttackHelperPivot) meleeAttackHelperPivot = e->CreateNode("PivotAttackHelper_" + node()->name());
  Node* pivot = meleeAttackHelperPivot.get();
  // The enemy leans out of its own feet toward the ground in front of the hero.
  const glm::vec3 at = node()->Position();
  pivot->SetLocalScale(glm::vec3(1.0f));
  pivot->SetPosition(at - 0.1f * node()->Forward());
  const glm::vec3 toTarget = target->Position() - at;
  const glm::vec3 dir = glm::angleAxis(glm::radians(kLungeTilt), glm::vec3(1.0f, 0.0f, 0.0f)) * toTarget;
  if (glm::length(dir) > 1e-5f) {
    // LookAt needs an up vector that isn't parallel to the view direction, so a nearly vertical
    // direction uses Z instead of Y.
    const glm::vec3 up = std::abs(glm::normalize(dir).y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    pivot->LookAt(pivot->Position() + dir, up);
  }
  // If the last lunge still holds the enemy, its parent is the pivot; recording that would lose
  // the real parent to return to.
  if (node()->Parent() != pivot) lungeParent_ = node()->Parent();
  node()->SetParent(pivot, true);
  Ref<StickmanEnemy> self(this);
  Ref<Node> pivotRef(pivot);
  // The tween may finish after the enemy or pivot is gone, hence the handles. The enemy is moved
  // back only if it still hangs under this pivot.
  DOScaleZ(pivot, 2.0f, kLungeLeg).SetLoops(2, LoopType::Yoyo).OnComplete([self, pivotRef] {
    if (self && pivotRef && self->node()->Parent() == pivotRef.get()) self->node()->SetParent(self->lungeParent_.get(), true);
  });
}

Task StickmanEnemy::DoPseudoMeleeAttackAnimation() {
  isDashing = true;
  if (rb) rb->SetIsKinematic(true);
  if (target) {
    node()->LookAt(target->Position());
    Ref<StickmanEnemy> self(this);
    // The end point is fixed when the dash starts, so a hero who moves on isn't followed. The
    // yoyo's second leg returns the enemy to its starting place.
    DOMove(node(), target->Position() + glm::vec3(0.0f, kDashLift, 0.0f), kDashLeg)
        .SetLoops(2, LoopType::Yoyo)
        .OnComplete([self] {
          if (self && self->rb) self->rb->SetIsKinematic(false);
        });
  }
  co_await Wait(kDashPeriod);
  isDashing = false;
}

// ---- Being hit ----

void StickmanEnemy::GetProjectileHit(Node* attacker) {
  (void)attacker;
  if (!hurtSequence && makesHurtSequence && rb) rb->SetVelocity(glm::vec3(0.0f));
  if (invincible) return;
  StickmanDefender* hero = HeroInPlay();
  // The push is measured from the hero rather than from the projectile, which stands in only when
  // no hero is in play.
  DisplayDamageEffects(hero ? hero->node() : attacker);
  GameManager* gm = GameManager::get();
  LevelView* level = gm ? gm->currentLevel.get() : nullptr;
  // Without a current level, a hit costs 1.
  DecreaseHealth(level ? level->weaponDamageMultiplier : 1.0f);
}

void StickmanEnemy::DisplayDamageEffects(Node* attacker) {
  if (node()->activeInHierarchy()) GetDamageSequence(attacker);
}

void StickmanEnemy::GetDamageSequence(Node* attacker) {
  // A hit during a running knock-back adds no second push, though GetProjectileHit still takes the
  // health. With no attacker, the enemy's own position is passed on, which gives a pause without
  // an impulse.
  if (hurtSequence || !makesHurtSequence) return;
  StartSequence(KnockBack(attacker ? attacker->Position() : node()->Position()));
}

// Takes a position rather than a node, so the attacker may vanish during the wait.
Task StickmanEnemy::KnockBack(glm::vec3 from) {
  hurtSequence = true;
  if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) {
    agent->SetIsStopped(true);
    agent->ResetPath();
  }
  if (rb) {
    // A dash may have left the body kinematic, and such a body ignores impulses. Clearing the
    // velocity next keeps the earlier motion from adding to the push.
    rb->SetIsKinematic(false);
    rb->SetVelocity(glm::vec3(0.0f));
    const glm::vec3 away = Flat(node()->Position() - from);
    if (glm::length(away) > 1e-5f) rb->AddImpulse(glm::normalize(away) * repelForce);
  }
  co_await Wait(kKnockBackTime);
  if (rb) rb->SetVelocity(glm::vec3(0.0f));
  // Must be cleared before the call below, because MoveTowardsTarget sets no destination while it
  // is raised.
  hurtSequence = false;
  MoveTowardsTarget();
}

void StickmanEnemy::OnDestroy() {
  if (EnemyController* registry = EnemyController::get()) registry->UnregisterEnemy(this);
  if (Node* pivot = meleeAttackHelperPivot.get()) {
    // Mid-lunge the enemy hangs under its pivot; the pivot goes once the enemy has gone.
    if (node()->Parent() == pivot) node()->SetParent(lungeParent_.get(), true);
    Destroy(pivot);
  }
}

}  // namespace ib
