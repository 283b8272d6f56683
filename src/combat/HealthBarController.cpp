/*
 * Keeps a fighter's shown health and draws it as the X scale of a pivot and the colour of a
 * sprite. SetHealth sets the maximum that DecreaseHealth later divides by, and DecreaseHealth
 * raises the event when the bar is empty. Several methods are also registered by name.
 */
#include "combat/HealthBarController.h"

#include "combat/BarValue.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(HealthBarController);

IB_AT_STARTUP(RegisterHealthBarControllerCalls) {
  RegisterMethod<HealthBarController>("ResetHealth", &HealthBarController::ResetHealth);
  RegisterMethod<HealthBarController>("Hide", &HealthBarController::Hide);
  RegisterMethod<HealthBarController>("SetOriginalColor", &HealthBarController::SetOriginalColor);
  RegisterMethod<HealthBarController>("SetTargetColor", &HealthBarController::SetTargetColor);
}

void HealthBarController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("maxHealth", maxHealth);
  v.Field("currentHealth", currentHealth);
  v.Field("healthBarPivot", healthBarPivot);
  v.Field("healthSpriteBar", healthSpriteBar);
  v.Field("healthFrameBar", healthFrameBar);
  v.Field("OnReachedZeroHealth", OnReachedZeroHealth);
  v.Field("normalizedMinHealthForTargetColor", normalizedMinHealthForTargetColor);
  v.Field("targetColor", targetColor);
  v.Field("originalColor", originalColor);
}

void HealthBarController::Update() { FaceCamera(node(), mainCamera); }

void HealthBarController::SetHealth(float health) {
  maxHealth = currentHealth = health;
  // The camera is looked up here and kept, so Update goes on facing the one found at the latest
  // SetHealth.
  mainCamera = Camera::Main();
}

void HealthBarController::DecreaseHealth(float decrease) {
  const float shown = BarValueAfter(currentHealth, decrease, maxHealth);
  // A maximum of zero shows an empty bar instead of dividing by zero.
  const float fraction = maxHealth > 0.0f ? shown / maxHealth : 0.0f;
  if (healthBarPivot) DOScaleX(healthBarPivot.get(), fraction, 0.3f);
  // With a maximum of 100 and the default threshold of 0.2, a shown 15 gives 0.15 and the target
  // colour, while exactly 20 still gives the original one.
  SetFill(fraction < normalizedMinHealthForTargetColor ? targetColor : originalColor);
  if (shown == 0.0f) OnReachedZeroHealth.Invoke();
  currentHealth = shown;
}

void HealthBarController::ResetHealth() {
  currentHealth = maxHealth;
  // Takes 0.01 seconds, against 0.3 for damage, so the refill looks immediate.
  if (healthBarPivot) DOScaleX(healthBarPivot.get(), 1.0f, 0.01f);
  SetFill(originalColor);
}

void HealthBarController::SetOriginalColor() { SetFill(originalColor); }

void HealthBarController::SetTargetColor() { SetFill(targetColor); }

void HealthBarController::Hide() { node()->SetActive(false); }

void HealthBarController::SetFill(const glm::vec4& color) {
  if (healthSpriteBar) healthSpriteBar->material()->SetColor(color);
}

}  // namespace ib
