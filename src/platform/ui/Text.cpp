/*
 * Turns a text component into one UiText entry of the draw list, in screen pixels. Draw maps the
 * node's rectangle to an upright box on the screen, scales the font by the same map, shrinks it to
 * the box if asked, and takes outline and shadow from the drawing context. Empty, tiny or fully
 * transparent text adds nothing.
 */
#include "platform/ui/Text.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/ui/UiEffects.h"

namespace ib {

IB_REGISTER_COMPONENT(Text);

IB_AT_STARTUP(RegisterTextOperations) {
  RegisterMethod<Text, std::string>("SetText", &Text::SetText);
  ComponentRegistry::RegisterBase(Text::kTypeName, Graphic::kTypeName);
}

void Text::Fields(FieldVisitor& v) {
  Graphic::Fields(v);
  v.Field("text", text);
  v.Field("fontSize", fontSize);
  v.Field("alignment", alignment);
  v.Field("bold", bold);
  v.Field("bestFit", bestFit);
  v.Field("minFontSize", minFontSize);
  v.Field("wrap", wrap);
}

glm::vec2 Text::PreferredSize() const { return TextMetrics::MeasureText(text, fontSize, bold); }

void Text::Draw(UiDrawList& list, const UiDrawContext& ctx) {
  if (text.empty()) return;
  const UiRect& r = ctx.rect;
  glm::vec2 c0 = ctx.toScreen.Apply(r.min), c1 = ctx.toScreen.Apply({r.max().x, r.min.y});
  glm::vec2 c2 = ctx.toScreen.Apply(r.max()), c3 = ctx.toScreen.Apply({r.min.x, r.max().y});
  glm::vec2 lo = glm::min(glm::min(c0, c1), glm::min(c2, c3));
  glm::vec2 hi = glm::max(glm::max(c0, c1), glm::max(c2, c3));
  // The length of the map's second column is the number of pixels one widget unit of height
  // covers, so a rotated node still gets the right font size.
  float scale = glm::length(ctx.toScreen.m[1]);
  float size = fontSize * scale;
  if (size < 0.5f) return;
  glm::vec4 c = DrawColor(ctx.alpha);
  if (c.a <= 0.0f) return;
  if (bestFit && !wrap) {
    glm::vec2 need = TextMetrics::MeasureText(text, size, bold);
    glm::vec2 room = hi - lo;
    if (need.x > room.x || need.y > room.y) {
      // The tighter direction decides: text of 400 x 50 in a box of 200 x 60 gives min(0.5, 1.2) =
      // 0.5, so size 48 becomes 24. When the scaled minFontSize is larger it wins, and the text
      // may still overflow.
      float k = std::min(need.x > 0 ? room.x / need.x : 1.0f, need.y > 0 ? room.y / need.y : 1.0f);
      size = std::max(minFontSize * scale, size * k);
    }
  }
  UiText t;
  t.text = text;
  t.min = lo;
  t.max = hi;
  t.size = size;
  t.color = c;
  t.align = alignment;
  t.bold = bold;
  t.wrap = wrap;
  t.clip = ctx.clip;
  if (ctx.outline && ctx.outline->Width() > 0 && ctx.outline->effectColor.a > 0) {
    t.outline = ctx.outline->Width() * scale;
    t.outlineColor = ctx.outline->effectColor;
    t.outlineColor.a *= c.a;
  }
  if (ctx.shadow && ctx.shadow->effectColor.a > 0) {
    t.shadowOffset = ctx.toScreen.ApplyVector(ctx.shadow->effectDistance);
    t.shadowColor = ctx.shadow->effectColor;
    t.shadowColor.a *= c.a;
  }
  list.AddText(t);
}

}  // namespace ib
