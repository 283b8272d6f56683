/*
 * Shows health as the fill of a screen image and animates the whole bar in and out by its scale.
 * SetHealth opens it, DecreaseHealth moves the fill, and reaching zero raises the event that Awake
 * has tied to Deactivate.
 */
#include "combat/HealthBarControllerUI.h"

#include "combat/BarValue.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(HealthBarControllerUI);

IB_AT_STARTUP(RegisterHealthBarControllerUICalls) {
  RegisterMethod<HealthBarControllerUI>("Deactivate", &HealthBarControllerUI::Deactivate);
}

void HealthBarControllerUI::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("healthImage", healthImage);
  v.Field("maxHealth", maxHealth);
  v.Field("currentHealth", currentHealth);
  v.Field("OnReachedZeroHealth", OnReachedZeroHealth);
}

void HealthBarControllerUI::Awake() {
  // The listener holds a Ref and tests it, so an event raised after this component is gone does
  // nothing.
  Ref<HealthBarControllerUI> self(this);
  OnReachedZeroHealth.AddListener([self] {
    if (self) self->Deactivate();
  });
}

void HealthBarControllerUI::SetHealth(float health) {
  maxHealth = currentHealth = health;
  if (healthImage) healthImage->fillAmount = 1.0f;
  node()->SetActive(true);
  // A shrink still running from Deactivate would otherwise work against the pop-up and hide the
  // bar at its end.
  DOKill(node());
  node()->SetLocalScale(glm::vec3(1.0f));
  // From makes the tween run from 0 up to the present scale, which is why the scale is set to 1
  // first.
  DOScale(node(), 0.0f, 0.3f).From();
}

void HealthBarControllerUI::DecreaseHealth(float decrease) {
  const float shown = BarValueAfter(currentHealth, decrease, maxHealth);
  if (healthImage) DOFillAmount(healthImage.get(), maxHealth > 0.0f ? shown / maxHealth : 0.0f, 0.3f);
  currentHealth = shown;
  if (shown == 0.0f) OnReachedZeroHealth.Invoke();
}

void HealthBarControllerUI::Deactivate() {
  Ref<Node> bar(node());
  DOKill(node());
  DOScale(node(), 0.0f, 0.3f).OnComplete([bar] {
    if (bar) bar->SetActive(false);
  });
}

}  // namespace ib
