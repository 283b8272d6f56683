#pragma once
// The bomb: it chases the hero and, once the hero is within its detection radius, starts its
// attack once: a warning hop in place, then it arms (smoke from its fuse, a red blink, a
// faster chase), and when the hero is within jumping range it leaps at the hero and explodes
// half way through the leap. Armed for autodestructionTimer seconds without reaching the hero,
// it explodes where it stands. The blast hurts the hero by explosionHurt within hurtRange
// (a shield keeps it off) and the bomb dies with it. A bomb shot down before it explodes
// dies without a blast, and a bomb never blasts twice.

#include <glm/glm.hpp>

#include "combat/StickmanEnemy.h"

namespace ib {

class StickmanEnemyBomb : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyBomb)
 public:
  StickmanEnemyBomb();

  TemplateRef explosionParticles;
  TemplateRef smokeParticle;
  float detectionRadius = 1000.0f;
  float jumpToPlayerRadius = 3.0f;
  float shakeAnimationDuration = 1.0f;
  Ref<Node> smokeParticlesPlaceholder;
  float speedWhenAttacking = 4.0f;
  glm::vec4 attackingColor{1.0f, 0.0f, 0.0f, 1.0f};
  float finalJumpPower = 1.0f;
  float jumpDuration = 1.0f;
  float hurtRange = 3.0f;
  float explosionHurt = 4.0f;
  float initialJumpForce = 1.0f;
  float autodestructionTimer = 3.0f;
  bool isInAttackSequence = false;
  // The visible bomb, which makes the warning hop (the bomb itself when empty).
  Ref<Node> model;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  // Starts the attack when the hero is near; faces and chases it.
  void Update() override;
  // A shot that kills it before the blast ends it quietly.
  void GetProjectileHit(Node* attacker) override;

  // Armed: red, smoking, about to blow.
  bool armed() const { return armed_; }
  bool exploded() const { return exploded_; }
  // The blast: effect, the hero hurt when near, the bomb's death. Once per bomb.
  void Explode();

 private:
  Task AttackSequence();
  Task SelfDestruct();
  bool armed_ = false;
  bool exploded_ = false;
};

}  // namespace ib
