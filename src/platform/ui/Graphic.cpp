/*
 * Holds what drawable widgets share: the SetAlpha operation, the common fields, and the reduction
 * of an affine map to a turned box.
 */
#include "platform/ui/Graphic.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_AT_STARTUP(RegisterGraphicOperations) {
  ComponentRegistry::RegisterMethod("Graphic", "SetAlpha", [](Component* c, const std::string& a) {
    static_cast<Graphic*>(c)->SetAlpha(detail::ParseArg<float>(a));
  });
}

ScreenBox ScreenBox::Of(const Affine2& m, const UiRect& r) {
  ScreenBox b;
  float sx = glm::length(m.m[0]);
  float sy = glm::length(m.m[1]);
  b.center = m.Apply(r.center());
  b.size = r.size * glm::vec2(sx, sy);
  // A zero-length axis has no direction, so the turn falls back to 0.
  b.rotation = sx > 0 ? std::atan2(m.m[0].y, m.m[0].x) : 0.0f;
  // Axis scales of 2 and 4 give 3.
  b.scale = 0.5f * (sx + sy);
  return b;
}

void Graphic::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("color", color);
  v.Field("raycastTarget", raycastTarget);
}

RectTransform* Graphic::rectTransform() const {
  return node() ? node()->GetComponent<RectTransform>() : nullptr;
}

}  // namespace ib
