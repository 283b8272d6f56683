#pragma once
// The shield's bubble around the hero. When an enemy touches it, it gathers for loadingTime,
// then bursts out: a wave, the expansion ring growing to expansionShieldScale, and the bubble
// itself swelling to maxExpansiveRadius times its size and back, while every enemy within the
// swollen bubble is knocked away from it. Then it rests for expansionCooldown.
//
// Only enemies set it off (the ground under the hero touches it all the time), and the push
// acts on the enemies alone: a bubble swelling against a wall never shoves the hero.

#include "platform/core/Component.h"

namespace ib {

class Collider;
class SphereCollider;

class PowerupShieldController : public Component {
  IB_COMPONENT(PowerupShieldController)
 public:
  TemplateRef expansionWaveParticles;
  TemplateRef loadingExpansionWaveParticles;
  Ref<Node> expansionShield;
  float maxExpansiveRadius = 2.0f;
  float expansiveWaveDuration = 0.03f;
  float expansionCooldown = 1.0f;
  float loadingTime = 0.6f;
  float expansionShieldScale = 3.0f;
  float expansionShieldTime = 0.3f;
  bool currentlyExpanding = false;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(Collider* other) override;
  void OnCollisionEnter(const Collision& c) override;
  // A bubble switched off mid-burst starts afresh next time.
  void OnDisable() override;

  // Sets off the burst (nothing while one is under way).
  void Expand(Node* by);
  // The bubble's radius in the world at its swollen size.
  float SwollenRadius() const;

 private:
  Task ExpansionSequence();
  void PushEnemies();
  glm::vec3 restScale_{1.0f};
  bool restScaleKnown_ = false;
};

}  // namespace ib
