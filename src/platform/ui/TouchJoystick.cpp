/*
 * Turns one finger's drag into a stick value. OnPointerDown sets the neutral point and remembers
 * the pointer, Update polls that pointer and raises onValue, and the same pointer's release zeroes
 * the value and sends the base to rest. In Manual mode these handlers and the polling stand aside;
 * the owner must call Initialise before DragStep, since offsets are measured from neutral_.
 */
#include "platform/ui/TouchJoystick.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(TouchJoystick);

IB_AT_STARTUP(RegisterTouchJoystickOperations) {
  RegisterMethod<TouchJoystick>("Initialise", &TouchJoystick::Initialise);
  RegisterMethod<TouchJoystick>("EndDrag", &TouchJoystick::EndDrag);
}

void TouchJoystick::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("mode", mode);
  v.Field("background", background);
  v.Field("handle", handle);
  v.Field("handleRange", handleRange);
  v.Field("useX", useX);
  v.Field("useY", useY);
  v.Field("hideWhenIdle", hideWhenIdle);
  v.Field("idleAlpha", idleAlpha);
  v.Field("pressedAlpha", pressedAlpha);
  v.Field("onValue", onValue);
}

void TouchJoystick::Start() {
  if (RectTransform* bg = background.get()) {
    // Recorded before a floating press can move the base, because Rest needs the way back.
    restPosition_ = bg->anchoredPosition();
    hasRest_ = true;
  }
  Rest();
}

void TouchJoystick::OnDisable() {
  // A switched-off joystick lets go and puts its base back where it rests.
  EndDrag();
  // hasRest_ stays false until Start has found a base, so before that there is no place to return
  // to.
  if (hasRest_) Rest();
}

void TouchJoystick::SetBaseAlpha(float a) {
  RectTransform* bg = background.get();
  if (!bg) return;
  if (auto* g = bg->node()->GetComponent<CanvasGroup>()) g->alpha = a;
}

void TouchJoystick::Rest() {
  RectTransform* bg = background.get();
  if (!bg) return;
  if (mode == JoystickMode::Floating && hasRest_) bg->SetAnchoredPosition(restPosition_);
  SetBaseAlpha(idleAlpha);
  if (mode == JoystickMode::Floating && hideWhenIdle) bg->node()->SetActive(false);
}

void TouchJoystick::Initialise() {
  RectTransform* bg = background.get();
  // Without a base the control's own rectangle gives the neutral point, and (0, 0) serves when it
  // has none.
  neutral_ = bg ? bg->ScreenPosition()
                : (node() && node()->GetComponent<RectTransform>()
                       ? node()->GetComponent<RectTransform>()->ScreenPosition()
                       : glm::vec2(0.0f));
  if (RectTransform* h = handle.get()) h->SetScreenPosition(neutral_);
  value_ = glm::vec2(0.0f);
}

void TouchJoystick::DragStep() {
  EventSystem* es = EventSystem::current();
  glm::vec2 p;
  // A pointer that cannot be read leaves the knob and the value as they were.
  if (es && es->PointerPosition(mode == JoystickMode::Manual ? 0 : pointerId_, p)) DragStep(p);
}

void TouchJoystick::DragStep(glm::vec2 screenPoint) {
  RectTransform* bg = background.get();
  // The range is in the base's units: it scales with the canvas like the base's picture.
  float rangePx = handleRange * (bg ? bg->ScreenScale().x : 1.0f);
  glm::vec2 offset = screenPoint - neutral_;
  if (!useX) offset.x = 0.0f;
  if (!useY) offset.y = 0.0f;
  float len = glm::length(offset);
  if (rangePx <= 0.0f) {
    offset = glm::vec2(0.0f);
  } else if (len > rangePx) {
    offset *= rangePx / len;
  }
  if (RectTransform* h = handle.get()) h->SetScreenPosition(neutral_ + offset);
  // Screen y grows downward, so it is negated. With a range of 110 pixels, a pull of (0, -220) is
  // clamped to (0, -110) and reads (0, 1).
  value_ = rangePx > 0.0f ? glm::vec2(offset.x, -offset.y) / rangePx : glm::vec2(0.0f);
  // Rounding in the division can leave the length a hair above 1.
  if (glm::length(value_) > 1.0f) value_ = glm::normalize(value_);
}

void TouchJoystick::EndDrag() {
  if (RectTransform* h = handle.get()) h->SetScreenPosition(neutral_);
  value_ = glm::vec2(0.0f);
  dragging_ = false;
}

void TouchJoystick::Update() {
  if (dragging_ && mode != JoystickMode::Manual) DragStep();
  // Raised while idle too, so listeners also receive the zero after a release.
  onValue.Invoke(value_);
}

void TouchJoystick::OnPointerDown(PointerEventData& e) {
  if (mode == JoystickMode::Manual || dragging_) return;
  RectTransform* bg = background.get();
  if (!bg) return;
  if (mode == JoystickMode::Floating) {
    // The base must be in place before Initialise reads its position as the neutral point; the
    // drag then starts at the finger with no offset.
    bg->node()->SetActive(true);
    bg->SetScreenPosition(e.position);
  }
  SetBaseAlpha(pressedAlpha);
  Initialise();
  dragging_ = true;
  pointerId_ = e.pointerId;
  DragStep(e.position);
}

void TouchJoystick::OnPointerUp(PointerEventData& e) {
  // Another finger's release has a different id and leaves the drag alone.
  if (!dragging_ || e.pointerId != pointerId_ || mode == JoystickMode::Manual) return;
  EndDrag();
  Rest();
}

}  // namespace ib
