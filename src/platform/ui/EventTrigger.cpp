/*
 * Registers both trigger components and shows their event lists to a field visitor, base fields
 * first; the names given here are the keys the visitor sees, so renaming one affects whatever
 * relies on it.
 */
#include "platform/ui/EventTrigger.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(EventTrigger);
IB_REGISTER_COMPONENT(DragTrigger);

void EventTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("onPointerEnter", onPointerEnter);
  v.Field("onPointerExit", onPointerExit);
  v.Field("onPointerDown", onPointerDown);
  v.Field("onPointerUp", onPointerUp);
  v.Field("onPointerClick", onPointerClick);
}

void DragTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("onBeginDrag", onBeginDrag);
  v.Field("onDrag", onDrag);
  v.Field("onEndDrag", onEndDrag);
}

}  // namespace ib
