#pragma once
// What a pointer event tells its handler, and the handler interfaces widgets implement to get
// pointer events. A component receives an event by deriving from the interface; the event system
// hands it to the nearest node, from the touched widget upward, that has such a component.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Object.h"

namespace ib {

class Node;

struct PointerEventData {
  int pointerId = 0;         // the touch's finger id (the mouse is pointer 0)
  glm::vec2 position{0.0f};  // screen pixels, origin top left
  glm::vec2 delta{0.0f};     // movement since the last frame
  glm::vec2 pressPosition{0.0f};
  glm::vec2 scrollDelta{0.0f};  // mouse wheel
  Ref<Node> pointerEnter;       // the topmost widget the pointer is over
  Ref<Node> pointerPress;       // who took the press (and will get the click)
  Ref<Node> rawPointerPress;    // the widget touched at the press
  Ref<Node> pointerDrag;        // who takes the drag
  Ref<Node> pointerCurrentRaycast;
  std::vector<Ref<Node>> hovered;  // every node the pointer is inside, deepest first
  bool pressed = false;
  bool dragging = false;
  bool eligibleForClick = false;
  int clickCount = 0;
  double clickTime = -1.0;
  // When the run of quick taps this press belongs to began (real time): a tap that follows the
  // pointer's last release closely, near the same place, continues that run.
  double tapStartTime = -1.0;
  bool canHover = false;  // a mouse, which stays over widgets when not pressed
};

class IPointerEnterHandler {
 public:
  virtual ~IPointerEnterHandler() = default;
  virtual void OnPointerEnter(PointerEventData& e) = 0;
};
class IPointerExitHandler {
 public:
  virtual ~IPointerExitHandler() = default;
  virtual void OnPointerExit(PointerEventData& e) = 0;
};
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(PointerEventData& e) = 0;
};
class IPointerClickHandler {
 public:
  virtual ~IPointerClickHandler() = default;
  virtual void OnPointerClick(PointerEventData& e) = 0;
};
class IInitializePotentialDragHandler {
 public:
  virtual ~IInitializePotentialDragHandler() = default;
  virtual void OnInitializePotentialDrag(PointerEventData& e) = 0;
};
class IBeginDragHandler {
 public:
  virtual ~IBeginDragHandler() = default;
  virtual void OnBeginDrag(PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(PointerEventData& e) = 0;
};
class IEndDragHandler {
 public:
  virtual ~IEndDragHandler() = default;
  virtual void OnEndDrag(PointerEventData& e) = 0;
};
class IDropHandler {
 public:
  virtual ~IDropHandler() = default;
  virtual void OnDrop(PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(PointerEventData& e) = 0;
};
class ISelectHandler {
 public:
  virtual ~ISelectHandler() = default;
  virtual void OnSelect() = 0;
};
class IDeselectHandler {
 public:
  virtual ~IDeselectHandler() = default;
  virtual void OnDeselect() = 0;
};

}  // namespace ib
