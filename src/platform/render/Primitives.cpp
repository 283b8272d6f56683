/*
 * Builds the vertex and index lists of simple solids and flat shapes. Round sides and the plane
 * are laid out as rows of vertices that JoinRings stitches into triangles, while the box, the quad
 * and the cylinder's ends list their triangles directly. Builders need not care about winding,
 * because each passes its mesh through FixWinding, which goes by the normals. The getters without
 * arguments build a mesh on first use and hand out that same object afterwards.
 */
#include "platform/render/Primitives.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace ib {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Returns the index of the new vertex, which the cylinder uses as the hub of its end fans.
std::uint32_t Push(Mesh& m, const glm::vec3& p, const glm::vec3& n, const glm::vec2& uv) {
  Vertex v;
  v.position = p;
  v.normal = n;
  v.uv = uv;
  m.vertices.push_back(v);
  return static_cast<std::uint32_t>(m.vertices.size() - 1);
}

void Tri(Mesh& m, std::uint32_t a, std::uint32_t b, std::uint32_t c) {
  m.indices.push_back(a);
  m.indices.push_back(b);
  m.indices.push_back(c);
}

// A grid of rings of (segments + 1) vertices each, joined by quads.
void JoinRings(Mesh& m, std::uint32_t first, int rings, int segments) {
  // Each ring has one vertex more than it has segments: the last repeats the first position with u
  // = 1 instead of 0, so a texture does not run backwards across the seam.
  const std::uint32_t row = static_cast<std::uint32_t>(segments + 1);
  for (int r = 0; r + 1 < rings; ++r) {
    for (int s = 0; s < segments; ++s) {
      // With 32 segments a row is 33 long, so ring 1, segment 0 gives a = 33, b = 66, c = 34 and d
      // = 67.
      std::uint32_t a = first + static_cast<std::uint32_t>(r) * row + static_cast<std::uint32_t>(s);
      std::uint32_t b = a + row, c = a + 1, d = b + 1;
      Tri(m, a, c, b);
      Tri(m, b, c, d);
    }
  }
}

// Removes triangles of no area (where rings close at a pole).
void DropFlatTriangles(Mesh& m) {
  std::vector<std::uint32_t> kept;
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    auto& a = m.vertices[m.indices[i]].position;
    auto& b = m.vertices[m.indices[i + 1]].position;
    auto& c = m.vertices[m.indices[i + 2]].position;
    // The length is twice the triangle's area. It is compared with a small limit rather than zero
    // because the sine of pi in floats is not exactly 0, which leaves the bottom pole's ring a
    // tiny width.
    if (glm::length(glm::cross(b - a, c - a)) < 1e-9f) continue;
    kept.insert(kept.end(), {m.indices[i], m.indices[i + 1], m.indices[i + 2]});
  }
  m.indices = std::move(kept);
}

// The name given here replaces the one the builder set.
std::shared_ptr<Mesh> Shared(Mesh m, const char* name) {
  m.SetName(name);
  auto p = std::make_shared<Mesh>(m);
  return p;
}

}  // namespace

void Primitives::FixWinding(Mesh& m) {
  for (std::size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    auto& va = m.vertices[m.indices[i]];
    auto& vb = m.vertices[m.indices[i + 1]];
    auto& vc = m.vertices[m.indices[i + 2]];
    // The cross product points to the side from which the corners run counter-clockwise. If it
    // opposes the summed normals, swapping two corners turns the triangle over; a triangle of no
    // area gives 0 and is left alone.
    glm::vec3 g = glm::cross(vb.position - va.position, vc.position - va.position);
    if (glm::dot(g, va.normal + vb.normal + vc.normal) < 0.0f) std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
}

// Needs at least one segment and one ring, since both are divisors. For 32 segments and 20 rings
// it pushes 21 * 33 = 693 vertices.
Mesh Primitives::MakeSphere(float radius, int segments, int rings) {
  Mesh m("Sphere");
  for (int r = 0; r <= rings; ++r) {
    float v = static_cast<float>(r) / static_cast<float>(rings);
    float phi = v * kPi;  // from the top
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float th = u * 2.0f * kPi;
      glm::vec3 n(std::sin(phi) * std::cos(th), std::cos(phi), std::sin(phi) * std::sin(th));
      Push(m, n * radius, n, {u, 1.0f - v});
    }
  }
  JoinRings(m, 0, rings + 1, segments);
  FixWinding(m);
  // The poles' zero-area triangles are harmless; drop them to keep the mesh tidy.
  DropFlatTriangles(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

Mesh Primitives::MakeBox(const glm::vec3& size) {
  Mesh m("Cube");
  glm::vec3 h = size * 0.5f;
  const glm::vec3 normals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
  // Every face gets four vertices of its own, 24 in all, because a corner shared between faces
  // could hold only one normal and the edges would shade as if rounded.
  for (const auto& n : normals) {
    // Two axes across the face.
    glm::vec3 u = std::fabs(n.y) > 0.5f ? glm::vec3(1, 0, 0) : glm::vec3(0, 1, 0);
    // For the +X face, n = (1, 0, 0) and u = (0, 1, 0) give w = (0, 0, 1), so corner (-1, -1)
    // lands at (1, -1, -1) * h.
    glm::vec3 w = glm::cross(n, u);
    auto base = static_cast<std::uint32_t>(m.vertices.size());
    const glm::vec2 corners[4] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
    for (auto& c : corners) {
      glm::vec3 p = (n + u * c.x + w * c.y) * h;
      Push(m, p, n, c * 0.5f + 0.5f);
    }
    Tri(m, base, base + 1, base + 2);
    Tri(m, base, base + 2, base + 3);
  }
  FixWinding(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

Mesh Primitives::MakeCapsule(float radius, float height, int segments, int capRings) {
  Mesh m("Capsule");
  // Distance from the middle to each cap's centre: height 2 and radius 0.5 give 0.5. A height
  // under two radii gives 0, and the shape becomes a sphere.
  float half = std::max(0.0f, height * 0.5f - radius);
  // Rings from the top pole to the bottom pole; the two middle rings bound the straight part.
  int total = capRings * 2 + 2;
  // Counts the rings as they are pushed, so the calls must run from top to bottom: both v and the
  // vertex order JoinRings relies on come from it.
  int ringIndex = 0;
  auto ring = [&](float y, float rr, glm::vec3 nScale, float ny) {
    float v = static_cast<float>(ringIndex++) / static_cast<float>(total - 1);
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float th = u * 2.0f * kPi;
      glm::vec3 dir(std::cos(th), 0.0f, std::sin(th));
      glm::vec3 n = glm::normalize(glm::vec3(dir.x * nScale.x, ny, dir.z * nScale.z));
      Push(m, {dir.x * rr, y, dir.z * rr}, n, {u, 1.0f - v});
    }
  };
  for (int r = 0; r <= capRings; ++r) {
    float phi = static_cast<float>(r) / static_cast<float>(capRings) * kPi * 0.5f;
    float s = std::sin(phi), c = std::cos(phi);
    ring(half + radius * c, radius * s, glm::vec3(s), c);
  }
  // Starts again at the equator, repeating the upper cap's last ring at -half. The band between
  // the two is the straight side; when half is 0 it has no area and DropFlatTriangles removes it.
  for (int r = 0; r <= capRings; ++r) {
    float phi = kPi * 0.5f + static_cast<float>(r) / static_cast<float>(capRings) * kPi * 0.5f;
    float s = std::sin(phi), c = std::cos(phi);
    ring(-half + radius * c, radius * s, glm::vec3(s), c);
  }
  JoinRings(m, 0, total, segments);
  FixWinding(m);
  DropFlatTriangles(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

Mesh Primitives::MakeCylinder(float radius, float height, int segments) {
  Mesh m("Cylinder");
  float h = height * 0.5f;
  for (int r = 0; r < 2; ++r) {
    float y = r == 0 ? h : -h;
    for (int s = 0; s <= segments; ++s) {
      float u = static_cast<float>(s) / static_cast<float>(segments);
      float th = u * 2.0f * kPi;
      glm::vec3 dir(std::cos(th), 0.0f, std::sin(th));
      Push(m, {dir.x * radius, y, dir.z * radius}, dir, {u, r == 0 ? 1.0f : 0.0f});
    }
  }
  JoinRings(m, 0, 2, segments);
  // The ends push their own rim vertices, because the side's rim normals point outward and these
  // must point up or down.
  for (int side = 0; side < 2; ++side) {
    float y = side == 0 ? h : -h;
    glm::vec3 n(0, side == 0 ? 1.0f : -1.0f, 0);
    auto centre = Push(m, {0, y, 0}, n, {0.5f, 0.5f});
    auto first = static_cast<std::uint32_t>(m.vertices.size());
    for (int s = 0; s < segments; ++s) {
      float th = static_cast<float>(s) / static_cast<float>(segments) * 2.0f * kPi;
      Push(m, {std::cos(th) * radius, y, std::sin(th) * radius}, n,
           {0.5f + 0.5f * std::cos(th), 0.5f + 0.5f * std::sin(th)});
    }
    for (int s = 0; s < segments; ++s) {
      // The end rims have no repeated seam vertex, so the last triangle wraps to the first one:
      // for 32 segments, (31 + 1) % 32 = 0.
      Tri(m, centre, first + static_cast<std::uint32_t>(s),
          first + static_cast<std::uint32_t>((s + 1) % segments));
    }
  }
  FixWinding(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

Mesh Primitives::MakeQuad(const glm::vec2& size) {
  Mesh m("Quad");
  glm::vec2 h = size * 0.5f;
  glm::vec3 n(0, 0, -1);
  Push(m, {-h.x, -h.y, 0}, n, {0, 0});
  Push(m, {h.x, -h.y, 0}, n, {1, 0});
  Push(m, {h.x, h.y, 0}, n, {1, 1});
  Push(m, {-h.x, h.y, 0}, n, {0, 1});
  // As listed, these corners face +Z, against the normal, so FixWinding turns 0, 1, 2 into 0, 2,
  // 1.
  Tri(m, 0, 1, 2);
  Tri(m, 0, 2, 3);
  FixWinding(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

// The cell count divides the positions, so it must be at least 1; 10 cells make 11 * 11 = 121
// vertices.
Mesh Primitives::MakePlane(const glm::vec2& size, int cells) {
  Mesh m("Plane");
  for (int z = 0; z <= cells; ++z) {
    for (int x = 0; x <= cells; ++x) {
      glm::vec2 f(static_cast<float>(x) / static_cast<float>(cells),
                  static_cast<float>(z) / static_cast<float>(cells));
      Push(m, {(f.x - 0.5f) * size.x, 0.0f, (f.y - 0.5f) * size.y}, {0, 1, 0}, f);
    }
  }
  JoinRings(m, 0, cells + 1, cells);
  FixWinding(m);
  m.RecalculateBounds();
  m.MarkChanged();
  return m;
}

// Callers share one object, so a change made through the pointer shows wherever the sphere is
// used. The Make functions give separate meshes.
std::shared_ptr<Mesh> Primitives::Sphere() {
  static auto m = Shared(MakeSphere(0.5f, 32, 20), "Sphere");
  return m;
}
std::shared_ptr<Mesh> Primitives::Cube() {
  static auto m = Shared(MakeBox(glm::vec3(1.0f)), "Cube");
  return m;
}
std::shared_ptr<Mesh> Primitives::Capsule() {
  static auto m = Shared(MakeCapsule(0.5f, 2.0f, 32, 8), "Capsule");
  return m;
}
std::shared_ptr<Mesh> Primitives::Cylinder() {
  static auto m = Shared(MakeCylinder(0.5f, 2.0f, 32), "Cylinder");
  return m;
}
std::shared_ptr<Mesh> Primitives::Quad() {
  static auto m = Shared(MakeQuad(glm::vec2(1.0f)), "Quad");
  return m;
}
std::shared_ptr<Mesh> Primitives::Plane() {
  static auto m = Shared(MakePlane(glm::vec2(10.0f), 10), "Plane");
  return m;
}

// Matching is exact, including case, and only the requested mesh gets built.
std::shared_ptr<Mesh> Primitives::ByName(const std::string& name) {
  if (name == "Sphere") return Sphere();
  if (name == "Cube" || name == "Box") return Cube();
  if (name == "Capsule") return Capsule();
  if (name == "Cylinder") return Cylinder();
  if (name == "Quad") return Quad();
  if (name == "Plane") return Plane();
  return nullptr;
}

// Must be kept in step with ByName; "Cube" and "Box" both lead to the same mesh.
const std::vector<std::string>& Primitives::Names() {
  static const std::vector<std::string> n = {"Sphere", "Cube", "Box", "Capsule", "Cylinder", "Quad", "Plane"};
  return n;
}

}  // namespace ib
