#pragma once
// The mole: it never walks on the surface. Once the hero is within its detection radius it
// digs, again and again: after its cooldown and a short random pause it crouches, trembles and
// hops, opening a hole where it stood, then vanishes underground (invincible, its model
// hidden, a dirt mound travelling above it) toward the hero's spot, or its longest run toward
// a hero farther away, and comes up there with a hop and a spray of earth. It hurts by
// touching the hero like any enemy.

#include <vector>

#include "combat/StickmanEnemy.h"
#include "platform/tween/EaseCurve.h"
#include "platform/tween/Tween.h"

namespace ib {

class Renderer;

class StickmanEnemyMole : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyMole)
 public:
  float randomDelayMax = 1.0f;
  float detectionRadius = 10000.0f;
  // Seconds underground.
  float diggingTime = 1.2f;
  float loadingTime = 0.5f;
  float maxUndergroundDistance = 4.0f;
  TemplateRef digParticles;
  TemplateRef digParticlesOut;
  // Shown while underground: the mound of earth and its spray.
  Ref<Node> diggingParticles;
  float enemySquashSize = 0.6f;
  Ref<Node> digParticlesPosition;
  float diggingCooldown = 1.0f;
  Event<> OnMoleDig;
  Event<> OnMoleStopDigging;
  // Where it comes up.
  glm::vec3 markedPosition{0.0f};
  bool digging = false;
  bool diggingEnabled = true;
  bool onSurface = true;
  std::vector<Ref<Renderer>> meshRenderers;
  EaseCurve animationCurve;
  Ref<Node> shadowObject;
  TemplateRef groundHolePrefab;
  float jumpForce = 1.0f;
  float jumpDuration = 0.5f;
  float shakeStrength = 0.2f;
  float shakeDuration = 0.3f;

  void Fields(FieldVisitor& v) override;
  // The base initialisation; digging a second later; its model's renderers; a kinematic body.
  void OnEnable() override;
  // Starts a dig when the hero is near; faces the hero while on the surface.
  void Update() override;

  // Where a run from `from` toward a hero at `hero` comes up (the jumper's rule, with the
  // mole's longest run).
  static glm::vec3 SurfacingMark(const glm::vec3& from, const glm::vec3& hero, float maxDistance);

 private:
  Task Dig();
  Task EnableDiggingAfter(float seconds);
  Tween Hop();
  void OpenHole();
  void ShowModel(bool on);
  void SpawnEffect(const TemplateRef& fx);
};

}  // namespace ib
