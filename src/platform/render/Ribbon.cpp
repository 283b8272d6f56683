/*
 * Turns a list of points into a strip of triangles that faces one camera. Each point yields two
 * vertices, pushed apart at right angles to both the path and the direction to the viewer, and
 * neighbouring pairs are joined by two triangles. Round ends are separate triangle fans added
 * after the strip. The shape depends on the view, so it has to be rebuilt when the camera or the
 * points move.
 */
#include "platform/render/Ribbon.h"

#include <cmath>
#include <numbers>

namespace ib {
namespace {

// Adding 0.5 rounds to the nearest byte instead of cutting down: 0.5 becomes 127.5, then 128.
glm::u8vec4 ToBytes(const glm::vec4& c) { return glm::u8vec4(glm::clamp(c, 0.0f, 1.0f) * 255.0f + 0.5f); }

glm::vec3 ToViewer(const CameraView& view, const glm::vec3& p) {
  if (view.orthographic) return -view.forward;
  glm::vec3 d = view.position - p;
  float len = glm::length(d);
  return len > 1e-6f ? d / len : -view.forward;
}

// The cross product vanishes when the path points straight at the viewer or has no direction; the
// camera's up then stands in, which avoids dividing by zero.
glm::vec3 SideOf(const glm::vec3& dir, const glm::vec3& toViewer, const CameraView& view) {
  glm::vec3 s = glm::cross(dir, toViewer);
  float len = glm::length(s);
  return len > 1e-6f ? s / len : view.up;
}

}  // namespace

void BuildRibbon(const std::vector<RibbonPoint>& pts, const CameraView& view, int roundVertices, bool loop,
                 Mesh& out) {
  out.vertices.clear();
  out.indices.clear();
  const std::size_t n = pts.size();
  auto push = [&](const glm::vec3& p, const glm::vec2& uv, const glm::vec4& c) {
    Vertex v;
    v.position = p;
    v.normal = ToViewer(view, p);
    v.uv = uv;
    v.color = ToBytes(c);
    out.vertices.push_back(v);
    return static_cast<std::uint32_t>(out.vertices.size() - 1);
  };
  // Sweeps from side towards back around the point. Half a turn starts at one edge of the ribbon,
  // bulges along back and ends at the other edge. steps must be above zero because it divides.
  auto fan = [&](const RibbonPoint& p, const glm::vec3& side, const glm::vec3& back, float from, float to,
                 int steps) {
    std::uint32_t centre = push(p.position, {0.5f, 0.5f}, p.color);
    std::uint32_t prev = 0;
    for (int k = 0; k <= steps; ++k) {
      float a = from + (to - from) * static_cast<float>(k) / static_cast<float>(steps);
      glm::vec3 d = side * std::cos(a) + back * std::sin(a);
      std::uint32_t cur = push(p.position + d * (p.width * 0.5f), {0.5f, 0.5f}, p.color);
      if (k > 0) out.indices.insert(out.indices.end(), {centre, prev, cur});
      prev = cur;
    }
  };
  if (n == 0) {
    out.MarkChanged();
    return;
  }
  if (n == 1) {
    if (roundVertices > 0) {
      glm::vec3 tv = ToViewer(view, pts[0].position);
      glm::vec3 side = SideOf(view.up, tv, view);
      fan(pts[0], side, glm::cross(tv, side), 0.0f, 2.0f * std::numbers::pi_v<float>,
          std::max(8, roundVertices * 4));
    }
    out.RecalculateBounds();
    out.MarkChanged();
    return;
  }

  // Length along the ribbon for u.
  std::vector<float> along(n, 0.0f);
  for (std::size_t i = 1; i < n; ++i)
    along[i] = along[i - 1] + glm::length(pts[i].position - pts[i - 1].position);
  // The floor keeps u finite when all the points coincide.
  float total = std::max(along.back(), 1e-6f);

  auto segDir = [&](std::size_t a, std::size_t b) {
    glm::vec3 d = pts[b].position - pts[a].position;
    float len = glm::length(d);
    return len > 1e-7f ? d / len : glm::vec3(0.0f);
  };
  glm::vec3 firstSide(0.0f), lastSide(0.0f), firstDir(0.0f), lastDir(0.0f);
  for (std::size_t i = 0; i < n; ++i) {
    const RibbonPoint& p = pts[i];
    glm::vec3 tv = ToViewer(view, p.position);
    bool hasPrev = i > 0 || loop, hasNext = i + 1 < n || loop;
    glm::vec3 dPrev = hasPrev ? segDir(i > 0 ? i - 1 : n - 1, i) : glm::vec3(0.0f);
    glm::vec3 dNext = hasNext ? segDir(i, i + 1 < n ? i + 1 : 0) : glm::vec3(0.0f);
    // segDir gives length 1 or 0, so 0.5 just tells the two apart. An open end or a repeated point
    // borrows the direction of its other neighbour.
    if (glm::length(dPrev) < 0.5f) dPrev = dNext;
    if (glm::length(dNext) < 0.5f) dNext = dPrev;
    glm::vec3 sPrev = SideOf(dPrev, tv, view), sNext = SideOf(dNext, tv, view);
    glm::vec3 miter = sPrev + sNext;
    float ml = glm::length(miter);
    miter = ml > 1e-5f ? miter / ml : sNext;
    // Mitred joints keep the width across a bend, within reason at sharp turns.
    float scale = 1.0f / std::max(0.5f, glm::dot(miter, sNext));
    // A right-angle bend has a dot product of about 0.707, so the offset grows 1.41 times. From a
    // turn of 120 degrees the limit of 0.5 holds it at twice the half width.
    glm::vec3 off = miter * (p.width * 0.5f * scale);
    float u = along[i] / total;
    push(p.position + off, {u, 1.0f}, p.color);
    push(p.position - off, {u, 0.0f}, p.color);
    if (i == 0) {
      firstSide = sNext;
      firstDir = dNext;
    }
    if (i + 1 == n) {
      lastSide = sPrev;
      lastDir = dPrev;
    }
  }
  const std::size_t segments = loop ? n : n - 1;
  for (std::size_t i = 0; i < segments; ++i) {
    auto a = static_cast<std::uint32_t>(2 * i), b = a + 1;
    // The modulo joins the last pair to vertices 0 and 1 in a loop. Segment 0 uses vertices 0 to 3
    // as triangles 0,2,1 and 1,2,3.
    auto c = static_cast<std::uint32_t>(2 * ((i + 1) % n)), d = c + 1;
    out.indices.insert(out.indices.end(), {a, c, b, b, c, d});
  }
  if (roundVertices > 0 && !loop) {
    const float pi = std::numbers::pi_v<float>;
    // Three round vertices give six steps of 30 degrees per end.
    fan(pts.front(), firstSide, -firstDir, 0.0f, pi, roundVertices * 2);
    fan(pts.back(), lastSide, lastDir, 0.0f, pi, roundVertices * 2);
  }
  out.RecalculateBounds();
  out.MarkChanged();
}

}  // namespace ib
