/*
 * Grows a node when the pointer enters and shrinks it when it leaves, with an optional tint. The
 * animated flag gates both ways: it is set as growth begins and cleared when the shrink has
 * finished, so a new enter before then is ignored. Awake has to run first, since it records the
 * scale that both tweens are measured from.
 */
#include "services/ButtonAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ButtonAnimation);

IB_AT_STARTUP(RegisterButtonAnimationCalls) {
  RegisterMethod<ButtonAnimation>("OnPointerEnter", &ButtonAnimation::OnPointerEnter);
  RegisterMethod<ButtonAnimation>("OnPointerExit", &ButtonAnimation::OnPointerExit);
  RegisterMethod<ButtonAnimation>("GoBackInitialState", &ButtonAnimation::GoBackInitialState);
}

void ButtonAnimation::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("button", button);
  v.Field("bg", bg);
  v.Field("initialColor", initialColor);
  v.Field("finalColor", finalColor);
  v.Field("changeColor", changeColor);
  v.Field("instantDisable", instantDisable);
  v.Field("isDisabled", isDisabled);
  v.Field("animated", animated);
}

Node* ButtonAnimation::Target() const { return button ? button.get() : node(); }

// The growth is added to this scale, not multiplied: 1 grows to 1.25, and 2 to 2.25.
void ButtonAnimation::Awake() { initialScale = Target()->LocalScale(); }

void ButtonAnimation::OnPointerEnter() {
  if (isDisabled || animated) return;
  animated = true;
  // The target may be another node, so the tween can outlive this component; the Ref lets the
  // callback notice.
  Ref<ButtonAnimation> self(this);
  DOScale(Target(), initialScale + glm::vec3(kGrowth), kTime).OnComplete([self] {
    if (self && self->instantDisable) self->GoBackInitialState();
  });
  if (changeColor && bg) bg->SetColor(finalColor);
}

void ButtonAnimation::OnPointerExit() { GoBackInitialState(); }

void ButtonAnimation::GoBackInitialState() {
  if (isDisabled || !animated) return;
  ShrinkBack();
  if (changeColor && bg) bg->SetColor(initialColor);
}

void ButtonAnimation::ShrinkBack() {
  Ref<ButtonAnimation> self(this);
  DOScale(Target(), initialScale, kTime).OnComplete([self] {
    if (self) self->animated = false;
  });
}

void ButtonAnimation::EnableAnimation(bool enable, bool animate) {
  isDisabled = !enable;
  // Calls ShrinkBack directly because GoBackInitialState returns at once when isDisabled has just
  // been set.
  if (animate) ShrinkBack();
}

}  // namespace ib
