#pragma once
// The base of every fighter, the hero and the enemies alike: its health and the values its
// template gives it. Taking damage, blinking, regeneration and death come with the fighters'
// behaviour; the hero's creation needs only the vitals and the reset.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class Stickman : public Component {
  IB_COMPONENT(Stickman)
 public:
  float health = 10.0f;
  Ref<Node> healthBarController;
  bool usesUIHealthBar = false;
  bool regeneratesHealth = false;
  // Copied from health at creation; fixed afterwards.
  float maxHealth = 10.0f;
  float healthRegenerationCounter = 0.0f;
  float regainHealthPeriod = 3.0f;
  float regainHealthUnitDelay = 0.3f;
  bool regainHealthAvaliable = false;
  float attack = 1.0f;
  float attackCooldown = 1.0f;
  TemplateRef deathParticles;
  TemplateRef deathScore;
  bool isDead = false;
  bool invincible = false;
  Event<> OnStickmanDeath;
  bool regainHealthSequenceActive = false;
  glm::vec4 targetColor{1.0f, 0.2f, 0.2f, 1.0f};
  bool blockedBlinking = false;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Back to full health, alive again.
  void ResetHealth();

 private:
  bool maxTaken_ = false;
};

}  // namespace ib
