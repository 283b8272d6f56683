#pragma once
// The pusher: it never walks. It stands facing the hero and every few seconds charges at it:
// it squashes down and glows in its loading colour (optionally invincible), then launches
// itself at the hero with an impulse, leaving a trail, springs back to its height and stands
// stunned until the next charge. A charge hurts through the ordinary contact attack.

#include <vector>

#include "combat/StickmanEnemy.h"

namespace ib {

class ParticleSystem;
class TrailRenderer;

class StickmanEnemyPusher : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyPusher)
 public:
  glm::vec4 loadingColor{1.0f, 0.55f, 0.1f, 1.0f};
  // Seconds between the end of one charge and the start of the next.
  float pushingPeriod = 4.0f;
  float pushingCounter = 0.0f;
  bool pushingEnabled = false;
  float impulseForce = 240.0f;
  float loadingTime = 0.8f;
  // Height scale while loading.
  float squashSize = 0.1f;
  std::vector<Ref<ParticleSystem>> loadingParticles;
  TemplateRef explosionParticles;
  Ref<TrailRenderer> trailRenderer;
  Event<> OnEnemyLoading;
  Event<> OnEnemyPushing;
  bool invincibleWhenLoading = false;
  Ref<ParticleSystem> stunnedParticles;
  std::vector<Ref<ParticleSystem>> fireParticles;
  float detectionRadius = 10000.0f;
  bool enemyActivated = false;
  // The materials' own colours, remembered at the first charge (one per blinking property).
  std::vector<glm::vec4> previousColor;
  bool rememberColor = false;

  void Fields(FieldVisitor& v) override;
  // It stands: no chase; then the base initialisation.
  void OnEnable() override;
  // Activation, the count toward the next charge, facing the hero.
  void Update() override;

  // Seconds a charge keeps going after its launch.
  static constexpr float kChargeTime = 0.4f;

 private:
  Task Charge();
  Task EnablePushingAfter(float seconds);
};

}  // namespace ib
