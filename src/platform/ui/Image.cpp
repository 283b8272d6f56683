/*
 * Draws a shape or texture as up to three quads: shadow, outline, then the image itself. Draw fits
 * the rectangle, converts it to a screen box, fills in a base quad and derives the effect quads
 * from copies of it, so they share its shape, fill and clip.
 */
#include "platform/ui/Image.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiEffects.h"

namespace ib {

IB_REGISTER_COMPONENT(Image);

IB_AT_STARTUP(RegisterImageOperations) {
  RegisterMethod<Image, float>("SetFillAmount", &Image::SetFillAmount);
  ComponentRegistry::RegisterBase(Image::kTypeName, Graphic::kTypeName);
}

void Image::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("sprite", sprite);
  v.Field("cornerRadius", cornerRadius);
  v.Field("thickness", thickness);
  v.Field("fillMethod", fillMethod);
  v.Field("fillAmount", fillAmount);
  v.Field("fillOrigin", fillOrigin);
  v.Field("fillClockwise", fillClockwise);
  v.Field("preserveAspect", preserveAspect);
  v.Field("aspect", aspect);
}

void Image::SetFillAmount(float amount) { fillAmount = std::clamp(amount, 0.0f, 1.0f); }

void Image::SetTexture(unsigned id, float textureAspect) {
  texture = id;
  // An aspect of zero or less keeps the previous one.
  if (textureAspect > 0) aspect = textureAspect;
}

namespace {
UiQuad BoxQuad(const ScreenBox& b, glm::vec2 offset, float grow) {
  UiQuad q;
  q.min = b.center - b.size * 0.5f + offset - glm::vec2(grow);
  q.max = b.center + b.size * 0.5f + offset + glm::vec2(grow);
  q.rotation = b.rotation;
  return q;
}
}  // namespace

void Image::Draw(UiDrawList& list, const UiDrawContext& ctx) {
  UiRect r = ctx.rect;
  if (preserveAspect && aspect > 0 && r.size.x > 0 && r.size.y > 0) {
    glm::vec2 fit = r.size;
    // A 200 x 100 rectangle with aspect 1 is too wide (2 > 1), so the width becomes 100 and the
    // box stays centred.
    if (r.size.x / r.size.y > aspect) {
      fit.x = r.size.y * aspect;
    } else {
      fit.y = r.size.x / aspect;
    }
    r = {r.center() - fit * 0.5f, fit};
  }
  ScreenBox box = ScreenBox::Of(ctx.toScreen, r);
  if (box.size.x <= 0.0f || box.size.y <= 0.0f) return;
  glm::vec4 c = DrawColor(ctx.alpha);
  if (c.a <= 0.0f) return;

  UiQuad base = BoxQuad(box, glm::vec2(0.0f), 0.0f);
  base.shape = sprite;
  base.cornerRadius = cornerRadius * box.scale;
  base.thickness = thickness * box.scale;
  base.fill = fillMethod;
  // fillAmount is public and can be written without SetFillAmount, so it is clamped again.
  base.fillAmount = std::clamp(fillAmount, 0.0f, 1.0f);
  base.fillOrigin = fillOrigin;
  base.fillClockwise = fillClockwise;
  base.clip = ctx.clip;
  if (fillMethod != FillMethod::None && base.fillAmount <= 0.0f) return;

  if (ctx.shadow && ctx.shadow->effectColor.a > 0) {
    UiQuad s = base;
    // Mapped as a vector: the offset turns and scales with the widget but takes no translation.
    glm::vec2 off = ctx.toScreen.ApplyVector(ctx.shadow->effectDistance);
    UiQuad moved = BoxQuad(box, off, 0.0f);
    s.min = moved.min;
    s.max = moved.max;
    s.color = ctx.shadow->effectColor;
    // The effect fades with the image.
    s.color.a *= c.a;
    list.AddQuad(s);
  }
  if (ctx.outline && ctx.outline->effectColor.a > 0 && ctx.outline->Width() > 0) {
    float grow = ctx.outline->Width() * box.scale;
    UiQuad o = base;
    UiQuad grown = BoxQuad(box, glm::vec2(0.0f), grow);
    o.min = grown.min;
    o.max = grown.max;
    if (o.shape == SpriteShape::RoundedRect) o.cornerRadius += grow;
    // The band widens by grow on both edges: in a 100 pixel box, thickness 0 means 10, and a grow
    // of 2 makes it 14.
    if (o.shape == SpriteShape::Ring)
      o.thickness =
          (base.thickness > 0 ? base.thickness : 0.1f * std::min(box.size.x, box.size.y)) + 2 * grow;
    o.color = ctx.outline->effectColor;
    o.color.a *= c.a;
    list.AddQuad(o);
  }
  base.color = c;
  // Set after the copies were taken, so the shadow and outline do not receive this texture.
  base.texture = texture;
  list.AddQuad(base);
}

}  // namespace ib
