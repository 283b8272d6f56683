/*
 * Turns a UI draw list into batched triangles drawn over the default framebuffer. Draw first lays
 * out the texts, then walks the items in order; PushQuad and PushGlyphs append four vertices per
 * box to one shared static batch. A change of program or render texture flushes what is pending
 * first, so items still blend in list order. The batch also remembers the current program and
 * texture, which Draw resets at its start. DrawSources builds and draws one list per registered
 * source.
 */
#include "platform/render/UiRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

#include "platform/render/Font.h"
#include "platform/render/Gl.h"
#include "platform/render/GpuDevice.h"
#include "platform/render/RenderTexture.h"
#include "platform/render/Shaders.h"

namespace ib {
namespace {

struct UiVertex {
  glm::vec2 pos;
  glm::vec2 local;
  glm::vec2 half;
  glm::vec4 color;
  glm::vec4 shape;  // shape id, corner radius (or glyph outline), thickness, kind
  glm::vec4 fill;   // method, amount, origin, clockwise (or glyph outline colour)
  glm::vec4 clip;
  glm::vec2 uv;
};

constexpr float kKindShape = 0.0f, kKindTexture = 1.0f, kKindGlyph = 2.0f;

struct Batch {
  std::vector<UiVertex> vertices;
  std::vector<std::uint32_t> indices;
  unsigned vao = 0, vbo = 0, ibo = 0;
  unsigned generation = 0;
  unsigned texture = 0;  // render texture bound to unit 1
  int variant = -1;      // the program in use (see Shaders::Ui)
  glm::vec2 screen{1.0f};
};

Batch& TheBatch() {
  static Batch b;
  return b;
}

// Creates the GL objects on first use and again when the device generation differs from the one
// they were made in. Locations 0 to 7 must agree with the inputs of the UI shaders.
void Setup(Batch& b) {
  if (b.vao && b.generation == GpuDevice::Generation()) return;
  b.generation = GpuDevice::Generation();
  glGenVertexArrays(1, &b.vao);
  glGenBuffers(1, &b.vbo);
  glGenBuffers(1, &b.ibo);
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
  const GLsizei stride = sizeof(UiVertex);
  auto attr = [&](GLuint loc, GLint n, std::size_t offset) {
    glEnableVertexAttribArray(loc);
    glVertexAttribPointer(loc, n, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offset));
  };
  attr(0, 2, offsetof(UiVertex, pos));
  attr(1, 2, offsetof(UiVertex, local));
  attr(2, 2, offsetof(UiVertex, half));
  attr(3, 4, offsetof(UiVertex, color));
  attr(4, 4, offsetof(UiVertex, shape));
  attr(5, 4, offsetof(UiVertex, fill));
  attr(6, 4, offsetof(UiVertex, clip));
  attr(7, 2, offsetof(UiVertex, uv));
  glBindVertexArray(0);
}

void Flush(Batch& b) {
  if (b.indices.empty()) return;
  // The vertex array remembers its element buffer, so binding it is enough for the index upload
  // below. It does not remember GL_ARRAY_BUFFER, which is why that is bound separately.
  glBindVertexArray(b.vao);
  glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.vertices.size() * sizeof(UiVertex)),
               b.vertices.data(), GL_STREAM_DRAW);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(b.indices.size() * sizeof(std::uint32_t)),
               b.indices.data(), GL_STREAM_DRAW);
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(b.indices.size()), GL_UNSIGNED_INT, nullptr);
  b.vertices.clear();
  b.indices.clear();
}

// One rotated box: local coordinates run across the unrotated box, pixels from its centre.
void PushBox(Batch& b, glm::vec2 centre, glm::vec2 half, float rotation, const UiVertex& proto,
             float margin) {
  const float c = std::cos(rotation), s = std::sin(rotation);
  auto base = static_cast<std::uint32_t>(b.vertices.size());
  const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  for (auto& k : corners) {
    UiVertex v = proto;
    // Only the drawn area grows by the margin; half keeps the true size, leaving room outside the
    // edge for smoothing. A 100 × 40 quad with margin 1.5 has half (50, 20) and local corners at
    // ±51.5, ±21.5.
    v.local = k * (half + margin);
    v.half = half;
    v.pos = centre + glm::vec2(v.local.x * c - v.local.y * s, v.local.x * s + v.local.y * c);
    b.vertices.push_back(v);
  }
  b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// Switches the program, drawing what was batched for the one before.
void UseVariant(Batch& b, int variant) {
  if (variant == b.variant) return;
  Flush(b);
  b.variant = variant;
  const GpuProgram& p = Shaders::Ui(variant);
  p.Use();
  glUniform2f(p.screen, b.screen.x, b.screen.y);
  glUniform1i(p.atlas, 0);
  glUniform1i(p.tex, 1);
}

void PushQuad(Batch& b, const UiQuad& q) {
  glm::vec2 half = (q.max - q.min) * 0.5f;
  // Empty or inverted boxes and fully transparent quads are dropped before they can cause a
  // program switch or a flush.
  if (half.x <= 0.0f || half.y <= 0.0f || q.color.a <= 0.0f) return;
  if (q.fill != FillMethod::None && q.fillAmount <= 0.0f) return;
  // This depends on the order of SpriteShape: Rect to Ring use program 0, Star and everything
  // after it program 2. Text uses program 1.
  UseVariant(b, static_cast<int>(q.shape) <= static_cast<int>(SpriteShape::Ring) ? 0 : 2);
  UiVertex v{};
  v.color = q.color;
  float kind = kKindShape;
  if (q.texture) {
    RenderTexture* t = RenderTexture::FromId(q.texture);
    unsigned gl = t && t->hasContent() ? t->glTexture() : 0;
    // Pending vertices must be drawn while their own texture is still bound. A quad without a
    // texture never gets here, so plain shapes between two quads of one texture do not split the
    // batch. A texture without content gives 0, and the quad then shows its shape instead.
    if (gl != b.texture) {
      Flush(b);
      b.texture = gl;
      glActiveTexture(GL_TEXTURE1);
      glBindTexture(GL_TEXTURE_2D, gl);
    }
    if (gl) kind = kKindTexture;
  }
  v.shape = {static_cast<float>(static_cast<int>(q.shape)), q.cornerRadius, q.thickness, kind};
  v.fill = {static_cast<float>(static_cast<int>(q.fill)), std::clamp(q.fillAmount, 0.0f, 1.0f),
            static_cast<float>(q.fillOrigin), q.fillClockwise ? 1.0f : 0.0f};
  v.clip = q.clip;
  PushBox(b, (q.min + q.max) * 0.5f, half, q.rotation, v, 1.5f);
}

void PushGlyphs(Batch& b, const UiText& t, const std::vector<GlyphQuad>& glyphs, glm::vec2 offset,
                const glm::vec4& color, float outline, const glm::vec4& outlineColor) {
  UseVariant(b, 1);
  for (auto& g : glyphs) {
    UiVertex v{};
    v.color = color;
    v.shape = {0.0f, outline, 0.0f, kKindGlyph};
    v.fill = outlineColor;
    v.clip = t.clip;
    auto base = static_cast<std::uint32_t>(b.vertices.size());
    const glm::vec2 p[4] = {g.min, {g.max.x, g.min.y}, g.max, {g.min.x, g.max.y}};
    const glm::vec2 uv[4] = {g.uvMin, {g.uvMax.x, g.uvMin.y}, g.uvMax, {g.uvMin.x, g.uvMax.y}};
    for (int i = 0; i < 4; ++i) {
      v.pos = p[i] + offset;
      v.uv = uv[i];
      b.vertices.push_back(v);
    }
    b.indices.insert(b.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
  }
}

}  // namespace

void UiRenderer::Draw(const UiDrawList& list, const ViewRect& view, glm::ivec2 window) {
  if (!GpuDevice::Ready() || !Shaders::Ensure() || list.items.empty()) return;
  Batch& b = TheBatch();
  Setup(b);
  // No program has the number -1, so the first item of each Draw sets its program and the current
  // screen size again, even if the previous Draw ended on the same program.
  b.variant = -1;
  b.screen = glm::vec2(view.size);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  gl::DrawInto(view, window);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glEnable(GL_BLEND);
  // Alpha has its own source factor so that the target's coverage is kept: 0.5 over an opaque
  // pixel gives 0.5 + 1 × 0.5 = 1, where GL_SRC_ALPHA would leave 0.75.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  // Reset together with the binding of unit 1 below, because PushQuad compares against this value
  // to decide whether to bind.
  b.texture = 0;
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);

  // Lay out every text first: glyphs baked on the way must reach the atlas before drawing.
  static std::vector<std::vector<GlyphQuad>> layouts;
  // Grows but never shrinks, so the glyph storage is reused from frame to frame; entries past the
  // current list are not read.
  if (layouts.size() < list.items.size()) layouts.resize(list.items.size());
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const UiDrawItem& item = list.items[i];
    // Cleared before the skip test, so that a quad or an invisible text cannot leave glyphs of an
    // earlier list for the second loop to draw.
    layouts[i].clear();
    if (!item.isText || item.text.text.empty() || item.text.color.a <= 0.0f) continue;
    const UiText& t = item.text;
    Font::Get(t.bold).Layout(t.text, t.size, t.min, t.max, t.align, t.wrap, layouts[i]);
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, Font::AtlasTexture());
  for (std::size_t i = 0; i < list.items.size(); ++i) {
    const UiDrawItem& item = list.items[i];
    if (!item.isText) {
      PushQuad(b, item.quad);
      continue;
    }
    const UiText& t = item.text;
    if (layouts[i].empty()) continue;
    float outline = Font::OutlineToField(t.outline, t.size);
    if (t.shadowOffset != glm::vec2(0.0f) && t.shadowColor.a > 0.0f) {
      glm::vec4 sc = t.shadowColor;
      // The shadow fades with its text: shadow alpha 0.5 under text alpha 0.4 gives 0.2. It is
      // pushed before the text so that it lies beneath, and its outline takes the same colour so
      // the whole silhouette is cast.
      sc.a *= t.color.a;
      PushGlyphs(b, t, layouts[i], t.shadowOffset, sc, outline, sc);
    }
    PushGlyphs(b, t, layouts[i], glm::vec2(0.0f), t.color, outline, t.outlineColor);
  }
  // The last batch has no later change to flush it, and it must be drawn before the texture is
  // unbound.
  Flush(b);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, 0);
  glActiveTexture(GL_TEXTURE0);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glEnable(GL_DEPTH_TEST);
  glBindVertexArray(0);
}

void UiRenderer::DrawSources(const ViewRect& view, glm::ivec2 window) {
  static UiDrawList list;
  // A source may register another while building; walk a copy.
  const std::vector<UiSource*> sources = UiSources::All();
  for (UiSource* s : sources) {
    // The list is shared by all sources, so each one is drawn before the next fills it; later
    // sources therefore land on top.
    list.Clear();
    s->BuildDrawList(list, view.size.x, view.size.y);
    Draw(list, view, window);
  }
}

}  // namespace ib
