#pragma once
// The boxer: it walks up to the hero and, once the hero is within its detection range, winds
// up a double punch. It stops, pulls both arms back (its loading effects showing), shakes with
// the effort for a second, then throws both arms out (each arm's pivot stretches along its
// depth) and pulls them back in. Its gloves follow the arm tips every frame; a glove that
// touches the hero shoves it away (BoxingGloveController), except while the arms retract, when
// the gloves' shapes are off. After a punch it waits its cooldown before the next one.
//
// A boxer whose template lacks an arm, a pivot, a glove or a tip to follow says so once and
// fights as a plain stickman.

#include <vector>

#include "combat/StickmanEnemy.h"
#include "platform/tween/Ease.h"
#include "platform/tween/EaseCurve.h"

namespace ib {

class ParticleSystem;

class StickmanEnemyBoxer : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyBoxer)
 public:
  // The punch starts when the hero is this close (or closer).
  float detectionRange = 1.5f;
  float initialShakeTime = 1.0f;
  float initialShakeForce = 1.0f;
  EaseCurve initialShakeAnimationCurve;
  float throwPunchDuration = 0.8f;
  float retrievePunchDuration = 1.0f;
  Ease throwPunchEase = Ease::Linear;
  Ease retrievePunchEase = Ease::Linear;
  float loadingTime = 1.0f;
  // The local depth the arms are pulled back to while loading.
  float lodingPunchBackMovement = -2.0f;
  std::vector<Ref<ParticleSystem>> loadingParticles;
  Ref<Node> leftArm;
  Ref<Node> rightArm;
  Ref<Node> leftArmGlove;
  Ref<Node> rightArmGlove;
  Ref<Node> leftArmPivot;
  Ref<Node> rightArmPivot;
  float maxScaleLeftArmPivot = 1.0f;
  float minScaleLeftArmPivot = 1.0f;
  float maxScaleRightArmPivot = 1.0f;
  float minScaleRightArmPivot = 1.0f;
  Ref<Node> leftArmFollowGlove;
  Ref<Node> rightArmFollowPivot;
  glm::vec3 originalPosition{0.0f};
  glm::vec3 originalPositionLeft{0.0f};
  float boxingCooldown = 2.0f;
  float rotationLerp = 0.2f;
  bool boxing = false;
  bool boxingEnabled = false;
  // Spawned where a glove or the body hits the hero during a punch.
  TemplateRef collisionParticles;
  glm::vec3 adjustingOffset{0.0f};

  void Fields(FieldVisitor& v) override;
  // The base initialisation, the chase at once, punching a second later, arms retracted.
  void OnEnable() override;
  // The approach and the start of a punch; the gloves follow the arm tips.
  void Update() override;
  // The base contact attack, and the hit effect of a punch that lands.
  void OnCollisionEnter(const Collision& c) override;

  // Whether the template holds everything a punch moves.
  bool HasPunchingParts() const;

 private:
  Task PunchSequence();
  Task EnablePunchingAfter(float seconds);
  void RetractArms(float duration, Ease ease);
  void SetGloveShapes(bool on);
  void FollowArmTips();
  void FaceTheHero();
  bool warned_ = false;
  bool plain_ = false;
};

}  // namespace ib
