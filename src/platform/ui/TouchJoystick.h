#pragma once
// The touch joystick control: a knob (handle) on a base (background) that the finger drags.
//
// The control offers three operations and one output:
//   Initialise()  its neutral point becomes where the base now stands (its pivot on screen)
//   DragStep()    reads the pointer, moves the knob there with its offset from the neutral point
//                 clamped to handleRange, and sets each axis to offset / handleRange (an axis
//                 that is switched off reads 0)
//   EndDrag()     the knob goes back to neutral and the value to zero
//   onValue       raised every frame with the value (length at most 1; +y is toward the top of
//                 the screen, so pushing up reads (0, 1))
//
// Modes: Floating - a press inside the control's own rectangle brings the base there (it
// appears where the finger goes down) and drags until that finger lifts, then the base goes
// back to where it was laid out (and hides, with hideWhenIdle). Fixed - the base stays; a press
// on the control drags. Manual - the control ignores touches and its owner calls the three
// operations (the owner moves the base itself). The control's node needs a raycast-target
// graphic (an invisible image will do) to receive presses.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"

namespace ib {

class RectTransform;

enum class JoystickMode { Floating, Fixed, Manual };
IB_ENUM_NAMES(JoystickMode, {static_cast<int>(JoystickMode::Floating), "Floating"},
              {static_cast<int>(JoystickMode::Fixed), "Fixed"},
              {static_cast<int>(JoystickMode::Manual), "Manual"})

class TouchJoystick : public Component, public IPointerDownHandler, public IPointerUpHandler {
  IB_COMPONENT(TouchJoystick)
 public:
  JoystickMode mode = JoystickMode::Floating;
  Ref<RectTransform> background;  // the base that moves to the finger
  Ref<RectTransform> handle;      // the knob, a child of the base
  float handleRange = 110.0f;     // widget units of the base
  bool useX = true;
  bool useY = true;
  bool hideWhenIdle = false;  // Floating: the base shows only while dragged
  float idleAlpha = 0.55f;    // the base's canvas-group alpha at rest and while pressed
  float pressedAlpha = 1.0f;
  Event<glm::vec2> onValue;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnDisable() override;
  void Update() override;

  // The neutral point becomes the base's current screen position; the knob goes there.
  void Initialise();
  // Follows the pointer that is dragging (the first touch or the mouse in Manual mode).
  void DragStep();
  // Follows a given screen point.
  void DragStep(glm::vec2 screenPoint);
  // Knob back to neutral, value zero.
  void EndDrag();

  glm::vec2 value() const { return value_; }
  bool dragging() const { return dragging_; }
  glm::vec2 neutralPoint() const { return neutral_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;

 private:
  void SetBaseAlpha(float a);
  void Rest();

  glm::vec2 value_{0.0f};
  glm::vec2 neutral_{0.0f};
  bool dragging_ = false;
  int pointerId_ = 0;
  glm::vec2 restPosition_{0.0f};
  bool hasRest_ = false;
};

}  // namespace ib
