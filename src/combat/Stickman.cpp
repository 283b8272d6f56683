/*
 * Keeps a fighter's health and turns its changes into bar updates, sounds, a blink and finally
 * death. Damage funnels into DecreaseHealth, which subtracts first, then shows the change and
 * calls Die at zero or below. isDead is the gate: once Die has set it, further calls of
 * DecreaseHealth, IncreaseHealth and Die return at once. Regeneration runs as a sequence beside
 * this, and a hit stops it through the shared regainHealthAvaliable flag.
 */
#include "combat/Stickman.h"

#include <cmath>

#include "combat/BlinkTween.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/HealthBarController.h"
#include "combat/HealthBarControllerUI.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(Stickman);

IB_AT_STARTUP(RegisterStickmanCalls) {
  // The cast picks the overload without arguments; the bare name would be ambiguous between the
  // two.
  RegisterMethod<Stickman>("MakeBlinkEffects", static_cast<void (Stickman::*)()>(&Stickman::MakeBlinkEffects));
  RegisterMethod<Stickman>("StopBlinking", &Stickman::StopBlinking);
  RegisterMethod<Stickman>("Die", &Stickman::Die);
  RegisterMethod<Stickman>("ResetHealth", &Stickman::ResetHealth);
}

namespace {

constexpr float kHitBlinkTime = 0.34f;

HealthBarControllerUI* ScreenBar() {
  GameManager* gm = GameManager::get();
  UIManager* ui = gm ? gm->uIManager.get() : nullptr;
  return ui ? ui->uiHealthBar.get() : nullptr;
}

}  // namespace

void Stickman::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("health", health);
  v.Field("healthBarController", healthBarController);
  v.Field("usesUIHealthBar", usesUIHealthBar);
  v.Field("regeneratesHealth", regeneratesHealth);
  v.Field("regainHealthPeriod", regainHealthPeriod);
  v.Field("regainHealthUnitDelay", regainHealthUnitDelay);
  v.Field("attack", attack);
  v.Field("attackCooldown", attackCooldown);
  v.Field("deathParticles", deathParticles);
  v.Field("deathScore", deathScore);
  v.Field("invincible", invincible);
  v.Field("OnStickmanDeath", OnStickmanDeath);
  v.Field("targetColor", targetColor);
}

void Stickman::Awake() {
  // A clone of a fighter that already lived keeps the maximum of the original.
  if (!maxTaken_) maxHealth = health;
  maxTaken_ = true;
  if (FillsBarsAtCreation()) FillBars();
}

// The world bar gets the maximum and the screen bar the current health; the two agree right after
// a first Awake or a ResetHealth.
void Stickman::FillBars() {
  if (healthBarController) healthBarController->SetHealth(maxHealth);
  if (usesUIHealthBar) {
    if (HealthBarControllerUI* bar = ScreenBar()) bar->SetHealth(health);
  }
}

void Stickman::GetDamage(float decrease, Node* attacker) {
  if (invincible || IsShielded()) return;
  // Shown before the loss, because a fatal loss can destroy or switch off the node that the
  // effects work on.
  DisplayDamageEffects(attacker);
  DecreaseHealth(decrease);
}

void Stickman::GetProjectileHit(Node* attacker) {
  (void)attacker;
  // Goes straight to the raw loss, so neither invincible nor a shield is asked here.
  DecreaseHealth(1.0f);
}

void Stickman::ShowHealthChange(float decrease) {
  if (healthBarController) healthBarController->DecreaseHealth(decrease);
  if (usesUIHealthBar) {
    if (HealthBarControllerUI* bar = ScreenBar()) bar->DecreaseHealth(decrease);
  }
}

void Stickman::DecreaseHealth(float decrease) {
  if (isDead) return;
  health -= decrease;
  // Chosen after the subtraction, so a killing blow plays the death sound alone: health 1 less 1
  // is 0. A zero or negative loss is silent.
  if (decrease > 0.0f) Audio::Play(health <= 0.0f ? sounds::kDeath : sounds::kHit);
  MakeBlinkEffects();
  ShowHealthChange(decrease);
  if (health <= 0.0f) Die();
  if (regeneratesHealth) {
    // A running regeneration stops at its next unit.
    regainHealthAvaliable = false;
    healthRegenerationCounter = 0.0f;
  }
}

void Stickman::IncreaseHealth(float increment) {
  if (isDead) return;
  health += increment;
  // A gain travels as a negative loss: healing by 2 reaches the bars as -2.
  ShowHealthChange(-increment);
}

void Stickman::Die() {
  if (isDead) return;
  // Set before the events, so a listener that hurts this fighter again cannot start a second
  // death.
  isDead = true;
  OnStickmanDeath.Invoke();
  auto* hero = dynamic_cast<StickmanDefender*>(this);
  if (hero) {
    if (CharacterManager* cm = CharacterManager::get()) cm->onStickmanDie.Invoke(this);
  } else if (EnemyController* enemies = EnemyController::get()) {
    enemies->onStickmanDie.Invoke(this);
  }
  // A listener may have destroyed or switched the fighter off already.
  if (IsDestroyed()) return;
  const glm::vec3 at = node()->Position();
  if (Engine* e = engine()) {
    if (!deathParticles.empty()) e->Templates().Instantiate(deathParticles.name, at, glm::quat(1, 0, 0, 0));
    e->Templates().InstantiateAt(deathScore, at);
  }
  if (hero) {
    node()->SetActive(false);
  } else {
    Destroy(node());
  }
}

void Stickman::ResetHealth() {
  health = maxHealth;
  if (healthBarController) healthBarController->ResetHealth();
  // A sequence cut off when the fighter was switched off could not clear this itself, and no new
  // regeneration would start while it stayed set. isDead is left alone here; the hero's revive
  // clears it later.
  regainHealthSequenceActive = false;
}

std::vector<Stickman::BlinkTarget> Stickman::BlinkTargets() const {
  std::vector<BlinkTarget> out;
  for (Renderer* r : node()->GetComponentsInChildren<Renderer>(false)) {
    if (r->node()->GetComponent<ParticleSystem>()) continue;
    Material* m = r->sharedMaterial();
    if (!m) continue;
    const bool color = m->HasProperty("_Color") && m->GetColor("_Color").a > 0.1f;
    const bool mainColor = m->HasProperty("_MainColor") && m->GetColor("_MainColor").a > 0.1f;
    if (!color && !mainColor) continue;
    // A material with both colours visible yields two entries, and so two tweens.
    if (color) out.push_back({r, "_Color"});
    if (mainColor) out.push_back({r, "_MainColor"});
  }
  return out;
}

void Stickman::MakeBlinkEffects(const glm::vec4& blinkingColor, float timeToBlink, int blinkTimes,
                                bool overrideCurrentBlinking) {
  if (overrideCurrentBlinking) {
    StopBlinking();
    blockedBlinking = false;
  } else if (blockedBlinking) {
    return;
  }
  std::vector<BlinkTarget> targets = BlinkTargets();
  // Leaves before blockedBlinking is set, since without a tween nothing would clear it again.
  if (targets.empty()) return;
  blockedBlinking = true;
  Ref<Stickman> self(this);
  for (const BlinkTarget& t : targets) {
    // One blink is a way there and a way back, hence twice blinkTimes. The first tween to complete
    // lets new blinks in, and self covers a fighter that is gone by then.
    BlinkTween(t.renderer, t.property, blinkingColor, timeToBlink, 2 * blinkTimes).OnComplete([self] {
      if (self) self->blockedBlinking = false;
    });
  }
}

void Stickman::MakeBlinkEffects() { MakeBlinkEffects(targetColor, kHitBlinkTime, 1, false); }

void Stickman::StopBlinking() {
  for (const BlinkTarget& t : BlinkTargets()) StopBlinkTweens(t.renderer);
}

void Stickman::UpdateHealthRegeneration() {
  if (!regeneratesHealth) return;
  healthRegenerationCounter += Time::deltaTime();
  // A hit sets the counter back to zero, so units start coming in only after a full period without
  // one.
  if (healthRegenerationCounter > regainHealthPeriod) {
    regainHealthAvaliable = true;
    healthRegenerationCounter = 0.0f;
    if (!regainHealthSequenceActive) StartSequence(RegainHealthSequence());
  }
}

Task Stickman::RegainHealthSequence() {
  regainHealthSequenceActive = true;
  // The units are counted from the whole health at the start, so a fractional health ends up
  // to a fraction above the maximum; the bars show it full.
  float units = std::trunc(health);
  // With health 7.5 and a maximum of 10, units runs through 7, 8 and 9: three gains, ending at
  // 10.5.
  while (maxHealth > units) {
    health += 1.0f;
    ShowHealthChange(-1.0f);
    healthRegenerationCounter = 0.0f;
    co_await Wait(regainHealthUnitDelay);
    if (!regainHealthAvaliable) {
      regainHealthSequenceActive = false;
      co_return;
    }
    units += 1.0f;
  }
  regainHealthSequenceActive = false;
}

}  // namespace ib
