/*
 * Turns the first touch into steering for the hero. Update classifies the touch, places the
 * joystick and passes each position to TouchJoystick, whose onValue listener forwards the value to
 * CharacterManager. A touch that starts on an enemy or destroyable sets isOverObject and waits;
 * only a long hold then turns it into a drag. Releasing or disabling ends the drag and sends the
 * base back to rest.
 */
#include "combat/QuarnJoystick.h"

#include "combat/CharacterManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Layers.h"
#include "platform/core/Screen.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/TouchJoystick.h"

namespace ib {

IB_REGISTER_COMPONENT(QuarnJoystick);

IB_AT_STARTUP(RegisterQuarnJoystickCalls) {
  RegisterMethod<QuarnJoystick>("InitJoystick", &QuarnJoystick::InitJoystick);
  RegisterMethod<QuarnJoystick>("SetDefaultPos", &QuarnJoystick::SetDefaultPos);
}

namespace {
constexpr float kTapRayLength = 30.0f;
}

void QuarnJoystick::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("jsContainer", jsContainer);
  v.Field("joystick", joystick);
  v.Field("defaultPosHeight", defaultPosHeight);
  v.Field("holdTime", holdTime);
  v.Field("raycastRadius", raycastRadius);
}

void QuarnJoystick::Awake() {
  if (jsContainer) jsContainer->node()->SetActive(false);
  if (TouchJoystick* js = joystick.get()) {
    valueListener_ = js->onValue.AddListener([](glm::vec2 value) {
      // Looked up at each value instead of captured, so the listener holds no pointer to a manager
      // that may be gone.
      if (CharacterManager* cm = CharacterManager::get()) cm->Move(value);
    });
  }
}

void QuarnJoystick::OnEnable() { InitJoystick(); }

void QuarnJoystick::OnDisable() {
  // EndDrag has to run while dragging still tells whether a drag is open, so the flags are cleared
  // afterwards.
  if (TouchJoystick* js = joystick.get(); js && dragging) js->EndDrag();
  dragging = false;
  isOverObject = false;
  SetDefaultPos();
}

void QuarnJoystick::InitJoystick() {
  if (jsContainer) jsContainer->node()->SetActive(true);
  SetDefaultPos();
  if (TouchJoystick* js = joystick.get()) js->Initialise();
}

void QuarnJoystick::SetDefaultPos() {
  if (!jsContainer) return;
  // On a screen 1040 high the default 5.2 gives 1040 - 1040 / 5.2 = 840, which is 200 above the
  // bottom.
  const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
  // Screen y runs down: the resting place is 1 / defaultPosHeight of the height above the bottom.
  jsContainer->SetScreenPosition({w * 0.5f, h - h / defaultPosHeight});
}

bool QuarnJoystick::CheckTouchHold(float t) {
  if (Input::touchCount() == 0) return longPress;
  const Touch first = Input::GetTouch(0);
  const float now = static_cast<float>(Time::time());
  switch (first.phase) {
    case TouchPhase::Began:
      newTouch = true;
      touchTime = now;
      break;
    case TouchPhase::Ended:
    case TouchPhase::Canceled:
      touchTime = now;
      longPress = false;
      break;
    case TouchPhase::Moved:
    case TouchPhase::Stationary:
      // newTouch is used up here, so one touch sets longPress once; it then stays true until the
      // touch ends or is cancelled.
      if (newTouch && now - touchTime >= t) {
        newTouch = false;
        longPress = true;
      }
      break;
  }
  return longPress;
}

bool QuarnJoystick::PointOverTarget(glm::vec2 screenPoint) const {
  Camera* cam = Camera::Main();
  if (!cam) return false;
  const Ray ray = cam->ScreenPointToRay(screenPoint);
  RaycastHit hit;
  return Physics::SphereCast(ray.origin, raycastRadius, ray.direction, hit, kTapRayLength,
                             Layers::Mask({"Enemy", "Destroyable"}));
}

void QuarnJoystick::Update() {
  longPress = CheckTouchHold(holdTime);
  TouchJoystick* js = joystick.get();
  if (Input::touchCount() > 0) {
    touch = Input::GetTouch(0);
    // After a tap on an enemy, the hold brings the second condition true with isOverObject set, so
    // the test below falls through and the drag starts. Clearing isOverObject there stops it
    // restarting on the next frame.
    const bool starts = touch.phase == TouchPhase::Began || (longPress && isOverObject);
    EventSystem* events = EventSystem::current();
    const bool onWidget = events && events->IsPointerOverGameObject(touch.fingerId);
    if (starts && !onWidget) {
      if (PointOverTarget(touch.position) && !isOverObject) {
        // The tap picks the enemy or target under the finger.
        isOverObject = true;
        return;
      }
      isOverObject = false;
      if (jsContainer) jsContainer->SetScreenPosition(touch.position);
      if (js) js->Initialise();
      dragging = true;
      SetPressed(true);
    }
  }
  // touch keeps its last value when no finger is reported, so the drag holds its position until
  // the release below.
  if (dragging && js) js->DragStep(touch.position);

  if (Input::GetMouseButtonUp(0)) {
    if (dragging && js) js->EndDrag();
    if (dragging) SetPressed(false);
    dragging = false;
    isOverObject = false;
    StartSequence(DefaultPosNextFrame());
  }
}

void QuarnJoystick::SetPressed(bool pressed) {
  TouchJoystick* js = joystick.get();
  CanvasGroup* group = jsContainer ? jsContainer->node()->GetComponent<CanvasGroup>() : nullptr;
  // The joystick shows clearly under the finger and fades back at rest.
  if (js && group) group->alpha = pressed ? js->pressedAlpha : js->idleAlpha;
}

Task QuarnJoystick::DefaultPosNextFrame() {
  co_await NextFrame();
  // A finger that went down during the awaited frame owns the base again, so it must not be pulled
  // to rest.
  if (!dragging) SetDefaultPos();
}

}  // namespace ib
