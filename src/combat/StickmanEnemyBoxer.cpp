/*
 * Walks a boxer up to the hero and plays each double punch as a timed coroutine. Update moves and
 * turns it only while boxing is false; in range it raises boxing and starts PunchSequence, which
 * halts the agent, animates the arms and hands control back. boxing marks a punch under way, while
 * boxingEnabled holds the next one off until the first delay or the cooldown has passed. With
 * parts missing, plain_ sends Update to the base class and the arms are left alone.
 */
#include "combat/StickmanEnemyBoxer.h"

#include <cmath>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyBoxer);
IB_AT_STARTUP(RegisterStickmanEnemyBoxerBase) { ComponentRegistry::RegisterBase("StickmanEnemyBoxer", "StickmanEnemy"); }

namespace {

// Punching starts this long after the boxer comes out.
constexpr float kFirstPunchDelay = 1.0f;
constexpr int kShakeVibrato = 90;
constexpr float kShakeRandomness = 90.0f;

// Empty slots are skipped. The node is switched on before playing and off only after stopping.
void ShowEffects(const std::vector<Ref<ParticleSystem>>& effects, bool on) {
  for (const Ref<ParticleSystem>& p : effects) {
    if (!p) continue;
    if (on) {
      p->node()->SetActive(true);
      p->Play();
    } else {
      p->Stop();
      p->node()->SetActive(false);
    }
  }
}

}  // namespace

void StickmanEnemyBoxer::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("detectionRange", detectionRange);
  v.Field("initialShakeTime", initialShakeTime);
  v.Field("initialShakeForce", initialShakeForce);
  v.Field("initialShakeAnimationCurve", initialShakeAnimationCurve);
  v.Field("throwPunchDuration", throwPunchDuration);
  v.Field("retrievePunchDuration", retrievePunchDuration);
  v.Field("throwPunchEase", throwPunchEase);
  v.Field("retrievePunchEase", retrievePunchEase);
  v.Field("loadingTime", loadingTime);
  v.Field("lodingPunchBackMovement", lodingPunchBackMovement);
  v.Field("loadingParticles", loadingParticles);
  v.Field("leftArm", leftArm);
  v.Field("rightArm", rightArm);
  v.Field("leftArmGlove", leftArmGlove);
  v.Field("rightArmGlove", rightArmGlove);
  v.Field("leftArmPivot", leftArmPivot);
  v.Field("rightArmPivot", rightArmPivot);
  v.Field("maxScaleLeftArmPivot", maxScaleLeftArmPivot);
  v.Field("minScaleLeftArmPivot", minScaleLeftArmPivot);
  v.Field("maxScaleRightArmPivot", maxScaleRightArmPivot);
  v.Field("minScaleRightArmPivot", minScaleRightArmPivot);
  v.Field("leftArmFollowGlove", leftArmFollowGlove);
  v.Field("rightArmFollowPivot", rightArmFollowPivot);
  v.Field("boxingCooldown", boxingCooldown);
  v.Field("rotationLerp", rotationLerp);
  v.Field("collisionParticles", collisionParticles);
  v.Field("adjustingOffset", adjustingOffset);
}

// RetractArms and PunchSequence use the arms and pivots without null checks and rely on this test,
// so a new part they come to need belongs in this list as well.
bool StickmanEnemyBoxer::HasPunchingParts() const {
  return leftArm && rightArm && leftArmGlove && rightArmGlove && leftArmPivot && rightArmPivot && leftArmFollowGlove &&
         rightArmFollowPivot;
}

void StickmanEnemyBoxer::OnEnable() {
  BasicEnemyInitialitzation();
  baseEnemyBehaviourActivated = true;
  boxing = false;
  plain_ = !HasPunchingParts();
  if (plain_) {
    // OnEnable can run more than once; warned_ keeps the message to a single line per boxer.
    if (!warned_) Log::Warning("StickmanEnemyBoxer " + node()->name() + " lacks the arms, pivots or gloves a punch moves: it fights as a plain stickman");
    warned_ = true;
    return;
  }
  boxingEnabled = false;
  StartSequence(EnablePunchingAfter(kFirstPunchDelay));
  RetractArms(0.0f, retrievePunchEase);
  SetGloveShapes(true);
  ShowEffects(loadingParticles, false);
}

Task StickmanEnemyBoxer::EnablePunchingAfter(float seconds) {
  co_await Wait(seconds);
  boxingEnabled = true;
}

void StickmanEnemyBoxer::Update() {
  if (plain_) {
    StickmanEnemy::Update();
    return;
  }
  ShowWalking();
  // During a punch it neither walks nor turns, so the blow goes where the boxer was facing when it
  // began, and a hero can sidestep it.
  if (target && !boxing) {
    MoveTowardsTarget();
    FaceTheHero();
    if (boxingEnabled && glm::distance(node()->Position(), target->Position()) <= detectionRange) {
      // Raised before the sequence starts, so the next frame cannot start a second one.
      boxing = true;
      StartSequence(PunchSequence());
    }
  }
  FollowArmTips();
}

void StickmanEnemyBoxer::FaceTheHero() {
  glm::vec3 to = target->Position() - node()->Position();
  if (glm::length(to) < 1e-5f) return;
  // Looking straight at the hero would tip the boxer over a hero on a step; only the turn about
  // the vertical axis is kept, reached a share per frame.
  to.y = 0.0f;
  // A hero straight above or below gives no level direction; atan2(0, 0) would yield 0 and swing
  // the boxer toward +Z.
  if (glm::length(to) < 1e-5f) return;
  // Zero yaw faces +Z, and a hero due +X gives atan2(1, 0), a quarter turn.
  const glm::quat level = glm::angleAxis(std::atan2(to.x, to.z), glm::vec3(0.0f, 1.0f, 0.0f));
  // At the default 0.2, a boxer 90 degrees off is 72 degrees off after one call and 57.6 after
  // two.
  node()->SetRotation(glm::slerp(node()->Rotation(), level, rotationLerp));
}

// Only the tip's position is copied, so the gloves ride out and back as the pivots stretch and
// shrink.
void StickmanEnemyBoxer::FollowArmTips() {
  if (leftArmGlove && leftArmFollowGlove) leftArmGlove->SetPosition(leftArmFollowGlove->Position());
  if (rightArmGlove && rightArmFollowPivot) rightArmGlove->SetPosition(rightArmFollowPivot->Position());
}

void StickmanEnemyBoxer::RetractArms(float duration, Ease ease) {
  // With no time to tween over, the depth scale is set directly and x and y are kept. No
  // completion callback runs on this path, so OnEnable switches the glove shapes on itself.
  if (duration <= 0.0f) {
    glm::vec3 s = leftArmPivot->LocalScale();
    leftArmPivot->SetLocalScale({s.x, s.y, minScaleLeftArmPivot});
    s = rightArmPivot->LocalScale();
    rightArmPivot->SetLocalScale({s.x, s.y, minScaleRightArmPivot});
    return;
  }
  Ref<StickmanEnemyBoxer> self(this);
  // Both tweens last equally long, so the left one's callback serves both gloves. It holds a Ref
  // because the boxer may be gone by the time the arms are in.
  DOScaleZ(leftArmPivot.get(), minScaleLeftArmPivot, duration).SetEase(ease).OnComplete([self] {
    if (self) self->SetGloveShapes(true);
  });
  DOScaleZ(rightArmPivot.get(), minScaleRightArmPivot, duration).SetEase(ease);
}

void StickmanEnemyBoxer::SetGloveShapes(bool on) {
  for (Node* glove : {leftArmGlove.get(), rightArmGlove.get()}) {
    if (!glove) continue;
    for (Collider* c : glove->GetComponents<Collider>()) c->SetEnabled(on);
  }
}

Task StickmanEnemyBoxer::PunchSequence() {
  // Loading: it stands, the arms come back.
  if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->SetIsStopped(true);
  // Leftover speed is cleared and the body made kinematic, so contacts cannot push the boxer about
  // while it punches.
  if (rb) {
    rb->SetVelocity(glm::vec3(0.0f));
    rb->SetIsKinematic(true);
  }
  ShowEffects(loadingParticles, true);
  // Kept before the pull-back, because the throw puts both arms back to exactly these places.
  originalPosition = rightArm->LocalPosition();
  originalPositionLeft = leftArm->LocalPosition();
  DOLocalMoveZ(rightArm.get(), lodingPunchBackMovement, loadingTime);
  DOLocalMoveZ(leftArm.get(), lodingPunchBackMovement, loadingTime);
  co_await Wait(loadingTime);

  // The wind-up: it trembles with the effort. The model shakes, not the body, so the shake
  // cannot walk the boxer off the edge of its surface.
  ShowEffects(loadingParticles, false);
  Node* shaking = node()->Find("Model");
  // Without a child called "Model" the whole boxer trembles instead.
  if (!shaking) shaking = node();
  Tween shake = DOShakePosition(shaking, initialShakeTime, initialShakeForce, kShakeVibrato, kShakeRandomness, true);
  if (!initialShakeAnimationCurve.empty()) shake.SetEase(initialShakeAnimationCurve);
  co_await Wait(initialShakeTime);

  // The throw.
  rightArm->SetLocalPosition(originalPosition);
  // The arms snap out of the loaded pose in one step; the reach of the punch then comes from the
  // pivots' stretch alone.
  leftArm->SetLocalPosition(originalPositionLeft);
  DOScaleZ(leftArmPivot.get(), maxScaleLeftArmPivot, throwPunchDuration).SetEase(throwPunchEase);
  DOScaleZ(rightArmPivot.get(), maxScaleRightArmPivot, throwPunchDuration).SetEase(throwPunchEase);
  co_await Wait(throwPunchDuration);

  // The gloves come back harmless.
  SetGloveShapes(false);
  RetractArms(retrievePunchDuration, retrievePunchEase);
  co_await Wait(retrievePunchDuration);

  if (rb) rb->SetIsKinematic(false);
  if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh()) agent->SetIsStopped(false);
  // Clearing boxing lets Update chase again during the cooldown. boxingEnabled must drop in the
  // same step, or Update could start another punch on the next frame. With the defaults a punch
  // takes 1 + 1 + 0.8 + 1 = 3.8 s, and the next may start 2 s after that.
  boxing = false;
  boxingEnabled = false;
  co_await Wait(boxingCooldown);
  boxingEnabled = true;
}

void StickmanEnemyBoxer::OnCollisionEnter(const Collision& c) {
  StickmanEnemy::OnCollisionEnter(c);
  // The base handling above may already have destroyed the boxer, so that is tested before
  // anything else of its own is used.
  if (IsDestroyed() || !boxing || !c.node || collisionParticles.empty()) return;
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  // The contact may be with a child node of the hero, hence the search up through the parents.
  if (!hero || c.node->GetComponentInParent<StickmanDefender>() != hero) return;
  if (Engine* e = engine()) {
    e->Templates().Instantiate(collisionParticles.name, c.node->Position() + adjustingOffset, glm::quat(1, 0, 0, 0));
  }
}

}  // namespace ib
