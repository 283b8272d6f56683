#pragma once
// The plant: rooted where it appears (kinematic, no walking), it grows a green tube stem from
// its root to its head, turns slowly to face the hero and bites when the hero comes within
// attackRange: its stem sways while it waits out its cooldown, then it shakes, draws back
// (the charge) and strikes, the head darting to its strike point and back. The bite hurts
// through the contact attack of every enemy when the head touches the hero.
//
// The stem is a spline through the stem's anchors whose last anchor follows the head every
// frame; a tube along the spline's points, tapering from startRadius to endRadius, draws it.
// A plant whose template has no stem anchors (no spline with at least two anchors, or no
// tube) says so once and fights as a plain stickman.

#include <glm/glm.hpp>

#include "combat/StickmanEnemy.h"
#include "platform/tween/Ease.h"

namespace ib {

class ParticleSystem;
class Spline;
class TubeMesh;

class StickmanEnemyPlant : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyPlant)
 public:
  StickmanEnemyPlant();
  ~StickmanEnemyPlant() override;

  Ref<Spline> _splineMaker;
  Ref<Node> head;
  // The stem's root, which bends.
  Ref<Node> body;
  // The material the stem gets a copy of.
  std::string bodyMaterial;
  Ref<Node> attackPlaceholder;
  Ref<Node> originalHeadPlaceholder;
  float biteCooldown = 3.0f;
  float biteSpeed = 0.3f;
  float biteRetrieveTime = 1.0f;
  float startRadius = 1.0f;
  float endRadius = 0.5f;
  glm::vec3 attackTargetRotation{40.0f, 0.0f, 0.0f};
  glm::vec3 attackIdleRotation{6.0f, 0.0f, 4.0f};
  float idleRotationTime = 0.3f;
  float initialShakeTime = 0.6f;
  float initialShakeStrength = 0.5f;
  Ref<Node> headPivotPlaceholder;
  float slerpFactor = 0.2f;
  Ref<ParticleSystem> splashParticleSystem;
  glm::vec3 chargingPosition{-25.0f, 0.0f, 0.0f};
  float chargingTime = 0.4f;
  Ease chargingEase = Ease::Linear;
  float attackRange = 3.0f;
  bool bitting = false;
  // Seconds the stem takes to grow from the root up to the head when the plant appears.
  float growTime = 0.6f;

  void Fields(FieldVisitor& v) override;
  // Roots itself, sets the stem up and starts biting.
  void OnEnable() override;
  // The stem ends at the head; the plant turns toward the hero unless it is biting.
  void Update() override;

  // How many strikes it has made.
  int bites() const { return bites_; }
  bool plain() const { return plain_; }
  // The stem's tube (null when there is none).
  TubeMesh* stem() const;

 private:
  void SetUpStem();
  Task BiteLoop();
  Task GrowStem();
  void Sway();
  Ref<TubeMesh> tube_;
  int listener_ = -1;
  bool radiiSet_ = false;
  bool plain_ = false;
  bool told_ = false;
  int bites_ = 0;
};

}  // namespace ib
