/*
 * Registers the shadow, outline and rectangle mask components, which hold settings that the UI
 * walk and the graphics read.
 */
#include "platform/ui/UiEffects.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(Shadow);
IB_REGISTER_COMPONENT(Outline);
IB_REGISTER_COMPONENT(RectMask2D);

void Shadow::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("effectColor", effectColor);
  v.Field("effectDistance", effectDistance);
}

void Outline::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("effectColor", effectColor);
  v.Field("effectDistance", effectDistance);
}

// Signs do not matter: a distance of (-4, 2) gives a width of 4.
float Outline::Width() const { return std::max(std::abs(effectDistance.x), std::abs(effectDistance.y)); }

}  // namespace ib
