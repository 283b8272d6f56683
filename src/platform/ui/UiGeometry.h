#pragma once
// Flat geometry of the screen-space UI: rectangles and the 2D affine maps that carry a widget's
// own space to screen pixels (origin at the top left, x to the right, y down).

#include <algorithm>
#include <cmath>
#include <glm/glm.hpp>

namespace ib {

struct UiRect {
  glm::vec2 min{0.0f};
  glm::vec2 size{0.0f};

  glm::vec2 max() const { return min + size; }
  glm::vec2 center() const { return min + size * 0.5f; }
  // Half-open, so two widgets that touch never both hold the shared edge.
  bool Contains(glm::vec2 p) const {
    return p.x >= min.x && p.y >= min.y && p.x < min.x + size.x && p.y < min.y + size.y;
  }
  static UiRect FromMinMax(glm::vec2 lo, glm::vec2 hi) { return {lo, hi - lo}; }
};

// Clip rectangles as the draw list wants them: (min x, min y, max x, max y).
inline glm::vec4 NoClip() { return {-1e9f, -1e9f, 1e9f, 1e9f}; }
inline glm::vec4 IntersectClip(const glm::vec4& a, const glm::vec4& b) {
  return {std::max(a.x, b.x), std::max(a.y, b.y), std::min(a.z, b.z), std::min(a.w, b.w)};
}
inline bool ClipContains(const glm::vec4& c, glm::vec2 p) {
  return p.x >= c.x && p.y >= c.y && p.x < c.z && p.y < c.w;
}
inline bool ClipEmpty(const glm::vec4& c) { return c.z <= c.x || c.w <= c.y; }

// p' = m * p + t.
struct Affine2 {
  glm::mat2 m{1.0f};
  glm::vec2 t{0.0f};

  glm::vec2 Apply(glm::vec2 p) const { return m * p + t; }
  glm::vec2 ApplyVector(glm::vec2 v) const { return m * v; }
  Affine2 operator*(const Affine2& b) const { return {m * b.m, m * b.t + t}; }
  // False when the map squashes space flat (a zero scale), which has no inverse.
  bool Inverse(Affine2& out) const {
    float det = glm::determinant(m);
    if (std::abs(det) < 1e-12f) return false;
    glm::mat2 inv = glm::inverse(m);
    out = {inv, -(inv * t)};
    return true;
  }
  static Affine2 Translate(glm::vec2 p) { return {glm::mat2(1.0f), p}; }
  static Affine2 Scale(glm::vec2 s) { return {glm::mat2(s.x, 0.0f, 0.0f, s.y), glm::vec2(0.0f)}; }
};

}  // namespace ib
