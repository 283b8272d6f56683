#pragma once
// Binds a widget's pointer events to event lists, so scene files can hook operations to them
// (a draw zone telling its controller that the finger came in or went out).
//
// Drags are bound by a separate DragTrigger: a node that takes drags takes them from the
// buttons below it too (they get no click once the finger slides), so only nodes that really
// want drags should have one.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/EventHandlers.h"

namespace ib {

class EventTrigger : public Component,
                     public IPointerEnterHandler,
                     public IPointerExitHandler,
                     public IPointerDownHandler,
                     public IPointerUpHandler,
                     public IPointerClickHandler {
  IB_COMPONENT(EventTrigger)
 public:
  Event<> onPointerEnter;
  Event<> onPointerExit;
  Event<> onPointerDown;
  Event<> onPointerUp;
  Event<> onPointerClick;

  void Fields(FieldVisitor& v) override;
  void OnPointerEnter(PointerEventData&) override { onPointerEnter.Invoke(); }
  void OnPointerExit(PointerEventData&) override { onPointerExit.Invoke(); }
  void OnPointerDown(PointerEventData&) override { onPointerDown.Invoke(); }
  void OnPointerUp(PointerEventData&) override { onPointerUp.Invoke(); }
  void OnPointerClick(PointerEventData&) override { onPointerClick.Invoke(); }
};

class DragTrigger : public Component, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
  IB_COMPONENT(DragTrigger)
 public:
  Event<> onBeginDrag;
  Event<> onDrag;
  Event<> onEndDrag;

  void Fields(FieldVisitor& v) override;
  void OnBeginDrag(PointerEventData&) override { onBeginDrag.Invoke(); }
  void OnDrag(PointerEventData&) override { onDrag.Invoke(); }
  void OnEndDrag(PointerEventData&) override { onEndDrag.Invoke(); }
};

}  // namespace ib
