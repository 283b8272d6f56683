#pragma once
// The base of every fighter, the hero and the enemies alike: its health, how it is hurt and
// healed, the colour blink of a hit, slow regeneration and death.
//
// Attackers call GetDamage, projectiles GetProjectileHit, level-wide actions DecreaseHealth or
// IncreaseHealth. Health itself is not clamped (damage may drive it below 0, healing above the
// maximum); the bars show it clamped. A dead fighter takes no more damage or healing until it
// is reset. A dying enemy is destroyed; the hero is only switched off (it may be revived).

#include <vector>

#include <glm/glm.hpp>

#include "combat/HealthBarController.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class Renderer;

class Stickman : public Component {
  IB_COMPONENT(Stickman)
 public:
  float health = 10.0f;
  Ref<HealthBarController> healthBarController;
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
  // Takes the maximum from the starting health and fills the bars.
  void Awake() override;

  // The normal way to hurt a fighter (nothing while invincible or shielded).
  void GetDamage(float decrease, Node* attacker);
  // A projectile of the hero hit this fighter: one health by default.
  virtual void GetProjectileHit(Node* attacker);
  // Raw loss: blink, bars, death at zero; ignores invincibility.
  void DecreaseHealth(float decrease);
  // Raw gain (no blink, no clamp).
  void IncreaseHealth(float increment);
  // Death with its notifications and effects.
  void Die();
  // Back to full health (the revive and the kept hero).
  void ResetHealth();
  // Blinks the fighter's visible materials to a colour and back, blinkTimes times.
  void MakeBlinkEffects(const glm::vec4& blinkingColor, float timeToBlink, int blinkTimes,
                        bool overrideCurrentBlinking);
  // The blink of a hit.
  void MakeBlinkEffects();
  // Ends a running blink on the fighter's own colours.
  void StopBlinking();

  // The materials a blink tweens, each with the colour property it tweens: the visible
  // renderers of the fighter (no particle effects), for "_Color" and "_MainColor" with alpha
  // above 0.1.
  struct BlinkTarget {
    Renderer* renderer;
    const char* property;
  };
  std::vector<BlinkTarget> BlinkTargets() const;

 protected:
  // What a hit shows besides the blink (the knock-back of hero and enemies).
  virtual void DisplayDamageEffects(Node* attacker) { (void)attacker; }
  // The bars are filled at creation; the hero fills its screen bar when it enters play instead
  // (its blank waits behind the drawing until then).
  virtual bool FillsBarsAtCreation() const { return true; }
  // Fills the world bar, and the screen bar when this fighter uses it.
  void FillBars();
  // True while a shield keeps GetDamage off.
  virtual bool IsShielded() const { return false; }
  // The hero's per-frame regeneration step.
  void UpdateHealthRegeneration();

 private:
  Task RegainHealthSequence();
  void ShowHealthChange(float decrease);
  bool maxTaken_ = false;
};

}  // namespace ib
