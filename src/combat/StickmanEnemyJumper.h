#pragma once
// The jumper: it never walks. It faces the hero and, once the hero is within its detection
// radius, leaps at it again and again: after a short random pause it crouches (squashing its
// height), then springs onto the hero's spot, or three units toward the hero when the hero is
// farther, and lands with a stomp. It hurts by touching the hero like any enemy.

#include "combat/StickmanEnemy.h"

namespace ib {

class StickmanEnemyJumper : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyJumper)
 public:
  // How high a leap rises.
  float jumpingForce = 13.0f;
  float randomDelayMax = 1.0f;
  TemplateRef jumpParticles;
  Ref<Node> jumpParticlesPosition;
  float loadingTime = 0.7f;
  // Seconds in the air.
  float jumpingTime = 0.8f;
  float detectionRadius = 10000.0f;
  float maxJumpDistance = 3.0f;
  // Height scale while crouching.
  float enemySquashSize = 0.0748089f;
  Event<> OnJumperStomp;
  bool jumpingEnabled = true;
  // Where the leap comes down.
  glm::vec3 markedPosition{0.0f};
  bool jumping = false;
  bool flying = false;

  void Fields(FieldVisitor& v) override;
  // The base initialisation; the first leap may come a second later.
  void OnEnable() override;
  // Starts a leap when the hero is near; faces the hero while on the ground.
  void Update() override;

  // Where a leap from `from` toward a hero standing at `hero` comes down: the hero's spot at the
  // jumper's own height, or maxDistance along the ground toward a hero farther away.
  static glm::vec3 LandingMark(const glm::vec3& from, const glm::vec3& hero, float maxDistance);

 private:
  Task Jump();
  Task EnableJumpingAfter(float seconds);
};

}  // namespace ib
