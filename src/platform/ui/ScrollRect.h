#pragma once
// A scroll view: the content (a child of the viewport) moves under the finger, keeps gliding
// after a flick (inertia), and springs back (Elastic) or stops (Clamped) at its ends. Everything
// outside the viewport is clipped.
//
// Normalized positions run from 0 at the start (content's left or top edge on the viewport's)
// to 1 at the end (content's right or bottom edge on the viewport's).

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"
#include "platform/ui/UiGeometry.h"

namespace ib {

class RectTransform;

enum class MovementType { Unrestricted, Elastic, Clamped };
IB_ENUM_NAMES(MovementType, {static_cast<int>(MovementType::Unrestricted), "Unrestricted"},
              {static_cast<int>(MovementType::Elastic), "Elastic"},
              {static_cast<int>(MovementType::Clamped), "Clamped"})

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  IB_COMPONENT(ScrollRect)
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this node when not set
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds to spring back
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  float scrollSensitivity = 40.0f;  // widget units per wheel step
  Event<glm::vec2> onValueChanged;  // the normalized position, when the content moved

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnDisable() override;
  void LateUpdate() override;

  glm::vec2 velocity() const { return velocity_; }
  bool dragging() const { return dragging_; }
  void StopMovement() { velocity_ = glm::vec2(0.0f); }

  glm::vec2 normalizedPosition();
  void SetNormalizedPosition(glm::vec2 p);
  float horizontalNormalizedPosition() { return normalizedPosition().x; }
  float verticalNormalizedPosition() { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);

  // The content's anchored position that brings the child to the middle of the viewport, as far
  // as the content reaches (for a tween to glide there).
  glm::vec2 ContentPositionFor(RectTransform* child);
  // Scrolls at once so the child shows in the middle of the viewport (or as near as possible).
  void ScrollToChild(RectTransform* child);
  // Moves the content along the scrolling axes only.
  void SetContentAnchoredPosition(glm::vec2 p);

  void OnInitializePotentialDrag(PointerEventData& e) override;
  void OnBeginDrag(PointerEventData& e) override;
  void OnDrag(PointerEventData& e) override;
  void OnEndDrag(PointerEventData& e) override;
  void OnScroll(PointerEventData& e) override;

 private:
  RectTransform* View();
  // The viewport's rectangle and the content's bounds, both in the viewport's space; content
  // smaller than the view counts as the view's size, around the content's pivot.
  void Bounds(UiRect& view, UiRect& contentBounds);
  glm::vec2 CalculateOffset(glm::vec2 delta, bool clampAlways = false);
  float NormalizedOn(int axis);
  void SetNormalizedOn(int axis, float v);
  bool AxisOn(int axis) const { return axis == 0 ? horizontal : vertical; }

  glm::vec2 velocity_{0.0f};
  bool dragging_ = false;
  bool scrolling_ = false;
  glm::vec2 pointerStartLocal_{0.0f};
  glm::vec2 contentStart_{0.0f};
  glm::vec2 prevPosition_{0.0f};
  bool hasPrev_ = false;
};

}  // namespace ib
