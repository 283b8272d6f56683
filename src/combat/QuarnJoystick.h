#pragma once
// The floating joystick that steers the hero: it appears where a finger goes down (unless the
// finger lands on a widget, or on an enemy or target, which the tap picks instead; holding on
// one for holdTime turns the tap into a drag there), follows the finger and goes back to its
// resting place, low in the middle of the screen, a frame after the finger lifts. Its value
// steers the hero every frame.

#include "platform/core/Component.h"
#include "platform/input/Touch.h"

namespace ib {

class RectTransform;
class TouchJoystick;

class QuarnJoystick : public Component {
  IB_COMPONENT(QuarnJoystick)
 public:
  // The joystick's base, moved to the finger.
  Ref<RectTransform> jsContainer;
  // The control it drives by hand (its Manual mode).
  Ref<TouchJoystick> joystick;
  bool dragging = false;
  // The resting place is this fraction of the screen height above the bottom (1 / value).
  float defaultPosHeight = 5.2f;
  float holdTime = 0.2f;
  float raycastRadius = 0.1f;
  float touchTime = 0.0f;
  Touch touch;
  bool newTouch = false;
  bool longPress = false;
  bool isOverObject = false;

  void Fields(FieldVisitor& v) override;
  // Steers the hero with the control's value.
  void Awake() override;
  // The joystick shows at its resting place when the hero is sent.
  void OnEnable() override;
  // A switched-off joystick lets go and rests.
  void OnDisable() override;
  void Update() override;

  // Shows the joystick at its resting place.
  void InitJoystick();
  // Puts the base at its resting place.
  void SetDefaultPos();
  float GetHoldTime() const { return holdTime; }
  void SetHoldTime(float t) { holdTime = t; }
  // True once the first finger has been down for t seconds without lifting.
  bool CheckTouchHold(float t);
  // Whether a finger going down at this screen point would pick an enemy or a target instead of
  // steering.
  bool PointOverTarget(glm::vec2 screenPoint) const;

 private:
  Task DefaultPosNextFrame();
  void SetPressed(bool pressed);
  int valueListener_ = 0;
};

}  // namespace ib
