#pragma once
// A coloured shape on a UI node: a procedural sprite (rectangle, rounded rectangle, circle,
// ring, star, arrow or one of the icons) or a render texture, optionally filled part-way
// (gauges, timers, loading bars).

#include "platform/ui/Graphic.h"
#include "platform/ui/UiEnums.h"

namespace ib {

class Image : public Graphic {
  IB_COMPONENT(Image)
 public:
  SpriteShape sprite = SpriteShape::Rect;
  float cornerRadius = 0.0f;  // widget units, for RoundedRect
  float thickness = 0.0f;     // widget units, for Ring (0: a tenth of the size)
  FillMethod fillMethod = FillMethod::None;
  float fillAmount = 1.0f;
  int fillOrigin = 0;  // Horizontal: 0 left, 1 right; Vertical: 0 bottom, 1 top; Radial: 0 top
  bool fillClockwise = true;
  bool preserveAspect = false;  // fit a box of `aspect` (width / height) inside the rectangle
  float aspect = 1.0f;
  unsigned texture = 0;  // a render texture shown instead of the shape (set from code)

  void Fields(FieldVisitor& v) override;
  void SetFillAmount(float amount);
  void SetSprite(SpriteShape s) { sprite = s; }
  // Shows a render texture of the given aspect (0 goes back to the shape).
  void SetTexture(unsigned id, float textureAspect = 1.0f);
  void Draw(UiDrawList& list, const UiDrawContext& ctx) override;
};

}  // namespace ib
