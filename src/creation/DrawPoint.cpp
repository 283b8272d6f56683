/*
 * Registers DrawPoint with the component registry and exposes bodyPart by name.
 */
#include "creation/DrawPoint.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(DrawPoint);

void DrawPoint::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("bodyPart", bodyPart);
}

}  // namespace ib
