/*
 * Moves an enemy by leaps alone. Update starts Jump, a coroutine that pauses, crouches and then
 * lets a tween carry the node to a marked spot. jumping covers that whole cycle, while flying
 * covers just the airborne part, when the agent is off, the body is kinematic and the jumper stops
 * turning. The tween's callback undoes those three on landing.
 */
#include "combat/StickmanEnemyJumper.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyJumper);
IB_AT_STARTUP(RegisterStickmanEnemyJumperBase) { ComponentRegistry::RegisterBase("StickmanEnemyJumper", "StickmanEnemy"); }

namespace {
constexpr float kFirstJumpDelay = 1.0f;
}  // namespace

void StickmanEnemyJumper::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("jumpingForce", jumpingForce);
  v.Field("randomDelayMax", randomDelayMax);
  v.Field("jumpParticles", jumpParticles);
  v.Field("jumpParticlesPosition", jumpParticlesPosition);
  v.Field("loadingTime", loadingTime);
  v.Field("jumpingTime", jumpingTime);
  v.Field("detectionRadius", detectionRadius);
  v.Field("maxJumpDistance", maxJumpDistance);
  v.Field("enemySquashSize", enemySquashSize);
  v.Field("OnJumperStomp", OnJumperStomp);
}

glm::vec3 StickmanEnemyJumper::LandingMark(const glm::vec3& from, const glm::vec3& hero, float maxDistance) {
  const glm::vec3 level(hero.x, from.y, hero.z);
  // The limit is tested on the full distance, height included, but the travel is level: from the
  // origin with a limit of 3, a hero at (10, 0, 0) gives (3, 0, 0).
  if (glm::distance(from, hero) <= maxDistance) return level;
  glm::vec3 flat = level - from;
  // A hero beyond the limit but straight overhead leaves a zero vector, which cannot be
  // normalised; the jumper then lands where it stands.
  if (glm::length(flat) < 1e-5f) return from;
  return from + glm::normalize(flat) * maxDistance;
}

void StickmanEnemyJumper::OnEnable() {
  BasicEnemyInitialitzation();
  // A leap cut short by a switch-off lands nowhere: the jumper starts afresh on the ground.
  jumping = flying = false;
  // Otherwise only the landing callback turns the agent back on.
  if (agent) agent->SetEnabled(true);
  jumpingEnabled = false;
  StartSequence(EnableJumpingAfter(kFirstJumpDelay));
}

Task StickmanEnemyJumper::EnableJumpingAfter(float seconds) {
  co_await Wait(seconds);
  jumpingEnabled = true;
}

void StickmanEnemyJumper::Update() {
  if (!target) return;
  if (!jumping && jumpingEnabled && glm::distance(node()->Position(), target->Position()) < detectionRadius) {
    StartSequence(Jump());
  }
  if (!flying) LookToTarget();
}

Task StickmanEnemyJumper::Jump() {
  if (!jumpingEnabled) co_return;
  jumping = true;
  co_await Wait(Random::Range(0.0f, randomDelayMax));
  // A hero gone by now leaves the jumper crouched in thought: it does not leap again.
  if (!target || !target->activeInHierarchy()) co_return;
  // Fixed before the crouch, so by default the hero has 0.7 + 0.8 = 1.5 s to step off the spot.
  markedPosition = LandingMark(node()->Position(), target->Position(), maxJumpDistance);

  // The crouch before the spring.
  const glm::vec3 scale = node()->LocalScale();
  DOScaleY(node(), scale.y * enemySquashSize, loadingTime);
  co_await Wait(loadingTime);

  // Full height returns in one step, just as the jumper takes off.
  node()->SetLocalScale(scale);
  if (Engine* e = engine(); e && !jumpParticles.empty()) {
    const glm::vec3 at = jumpParticlesPosition ? jumpParticlesPosition->Position() : node()->Position();
    if (Node* fx = e->Templates().Instantiate(jumpParticles.name, at, glm::quat(1, 0, 0, 0))) {
      if (auto* p = fx->GetComponent<ParticleSystem>()) p->Play();
    }
  }
  // With the agent off and the body kinematic, the tween alone moves the node.
  if (agent) agent->SetEnabled(false);
  if (rb) rb->SetIsKinematic(true);
  flying = true;
  Ref<StickmanEnemyJumper> self(this);
  DOJump(node(), markedPosition, jumpingForce, 1, jumpingTime).SetEase(Ease::Linear).OnComplete([self] {
    if (!self) return;
    if (self->agent) self->agent->SetEnabled(true);
    if (self->rb) self->rb->SetIsKinematic(false);
    self->flying = false;
    self->OnJumperStomp.Invoke();
  });
  co_await Wait(jumpingTime);
  // jumpingEnabled stays true, so Update can begin the next leap straight away; the random pause
  // is the only rest between leaps.
  jumping = false;
}

}  // namespace ib
