/*
 * Turns a string into a mesh of glyph quads and submits it as a transparent draw. Font lays the
 * text out in pixels at a fixed size, and Rebuild scales the quads to world units. The mesh is
 * built lazily: mesh() compares the current fields with the built copies, and both localBounds and
 * CollectDraws go through it, so fields can be changed freely between calls.
 */
#include "platform/render/TextMesh.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Font.h"

namespace ib {
namespace {
// Only the ratio to characterSize reaches the mesh: at 0.5 world units a line, one layout pixel is
// 0.5 / 48, about 0.0104 units.
constexpr float kLayoutSize = 48.0f;  // pixels per line while laying out
}

IB_REGISTER_COMPONENT(TextMesh);

TextMesh::TextMesh() { materialName = "Text"; }

void TextMesh::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("text", text);
  v.Field("characterSize", characterSize);
  v.Field("anchor", anchor);
  v.Field("textColor", textColor);
  v.Field("bold", bold);
  v.Field("outlineWidth", outlineWidth);
  v.Field("outlineColor", outlineColor);
  v.Field("wrapWidth", wrapWidth);
}

void TextMesh::Rebuild() {
  builtText_ = text;
  builtSize_ = characterSize;
  builtWrap_ = wrapWidth;
  builtAnchor_ = anchor;
  builtBold_ = bold;
  builtColor_ = textColor;
  mesh_.vertices.clear();
  mesh_.indices.clear();
  const float k = characterSize / kLayoutSize;  // world units per layout pixel
  // Lay out in a zero-size box at the origin: the anchor picks which side of it the text
  // extends to.
  glm::vec2 box(wrapWidth > 0.0f ? wrapWidth / k : 0.0f, 0.0f);
  glm::vec2 bmin(0.0f), bmax(0.0f);
  // Anchors run in rows of three, so the remainder is the column: LOWER_RIGHT is 8, and 8 % 3 = 2
  // puts the box left of the origin.
  int col = static_cast<int>(anchor) % 3;
  if (col == 1) {
    bmin.x = -box.x * 0.5f;
    bmax.x = box.x * 0.5f;
  } else if (col == 2) {
    bmin.x = -box.x;
  } else {
    bmax.x = box.x;
  }
  std::vector<GlyphQuad> quads;
  Font::Get(bold).Layout(text, kLayoutSize, bmin, bmax, static_cast<TextAlign>(anchor), wrapWidth > 0.0f,
                         quads);
  // Adding 0.5 rounds to the nearest byte instead of cutting off.
  glm::u8vec4 c(glm::clamp(textColor, 0.0f, 1.0f) * 255.0f + 0.5f);
  for (auto& q : quads) {
    auto base = static_cast<std::uint32_t>(mesh_.vertices.size());
    // Layout pixels run down; the world runs up.
    const glm::vec2 px[4] = {{q.min.x, q.max.y}, {q.max.x, q.max.y}, {q.max.x, q.min.y}, {q.min.x, q.min.y}};
    const glm::vec2 uv[4] = {
        {q.uvMin.x, q.uvMax.y}, {q.uvMax.x, q.uvMax.y}, {q.uvMax.x, q.uvMin.y}, {q.uvMin.x, q.uvMin.y}};
    for (int i = 0; i < 4; ++i) {
      Vertex v;
      v.position = {px[i].x * k, -px[i].y * k, 0.0f};
      v.normal = {0, 0, -1};
      v.uv = uv[i];
      v.color = c;
      mesh_.vertices.push_back(v);
    }
    mesh_.indices.insert(mesh_.indices.end(), {base, base + 2, base + 1, base, base + 3, base + 2});
  }
  mesh_.RecalculateBounds();
  mesh_.MarkChanged();
}

const Mesh& TextMesh::mesh() {
  // The outline fields are not compared because they travel in the DrawItem and leave the mesh
  // unchanged.
  if (text != builtText_ || characterSize != builtSize_ || wrapWidth != builtWrap_ ||
      anchor != builtAnchor_ || bold != builtBold_ || textColor != builtColor_) {
    Rebuild();
  }
  return mesh_;
}

BoundingBox TextMesh::localBounds() const { return const_cast<TextMesh*>(this)->mesh().bounds(); }

void TextMesh::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
  const Mesh& m = mesh();
  if (m.indices.empty()) return;
  DrawItem d;
  d.mesh = &m;
  d.material = sharedMaterial();
  d.model = node()->WorldMatrix();
  d.depth = glm::dot(glm::vec3(d.model * glm::vec4(m.bounds().center, 1.0f)) - view.position, view.forward);
  d.order = sortingOrder;
  d.twoSided = true;
  d.transparent = true;
  // Scaling by the layout size turns the fraction into layout pixels: 0.06 becomes 2.88.
  d.textOutline = Font::OutlineToField(outlineWidth * kLayoutSize, kLayoutSize);
  d.textOutlineColor = outlineColor;
  out.push_back(d);
}

}  // namespace ib
