#include "platform/render/TubeMesh.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/render/MeshRenderer.h"

namespace ib {
namespace {

constexpr float kPi = std::numbers::pi_v<float>;

// Compares bit for bit, so a list holding NaN equals itself.
template <class T>
bool SameBits(const std::vector<T>& a, const std::vector<T>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

bool Finite(const glm::vec3& p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// A unit vector across the tangent, from the axis least along it.
glm::vec3 AcrossOf(const glm::vec3& t) {
  glm::vec3 a = std::fabs(t.z) < 0.9f ? glm::vec3(0, 0, 1) : glm::vec3(1, 0, 0);
  return glm::normalize(a - t * glm::dot(a, t));
}

std::vector<TubeMesh*>& Tubes() {
  static std::vector<TubeMesh*> t;
  return t;
}

}  // namespace

int BuildTube(const TubeShape& shape, Mesh& out) {
  // The usable points: numbers only, and none on top of the one before.
  thread_local std::vector<glm::vec3> pts;
  thread_local std::vector<float> rad;
  pts.clear();
  rad.clear();
  int dropped = 0;
  for (std::size_t i = 0; i < shape.count; ++i) {
    const glm::vec3& p = shape.points[i];
    float r = shape.radii ? shape.radii[i] : shape.radius;
    if (!Finite(p) || !std::isfinite(r)) {
      ++dropped;
      continue;
    }
    if (!pts.empty()) {
      glm::vec3 d = p - pts.back();
      if (glm::dot(d, d) < 1e-14f) continue;
    }
    pts.push_back(p);
    rad.push_back(std::max(0.0f, r));
  }

  const std::size_t n = pts.size();
  if (n == 0) {
    out.vertices.clear();
    out.indices.clear();
    out.SetBounds(BoundingBox());
    out.MarkChanged();
    return dropped;
  }

  const int E = std::clamp(shape.edges, 3, 64);
  const int R = std::clamp(shape.capRings, 1, 32);
  const bool capStart = shape.caps == TubeCaps::BOTH || shape.caps == TubeCaps::START;
  const bool capEnd = shape.caps == TubeCaps::BOTH || shape.caps == TubeCaps::END;
  const std::size_t row = static_cast<std::size_t>(E + 1);
  const std::size_t capVerts = static_cast<std::size_t>(R) * row + 1;
  const std::size_t capTris = static_cast<std::size_t>(R - 1) * E * 2 + static_cast<std::size_t>(E);
  const std::size_t vcount = n * row + (capStart ? capVerts : 0) + (capEnd ? capVerts : 0);
  const std::size_t icount = ((n - 1) * E * 2 + (capStart ? capTris : 0) + (capEnd ? capTris : 0)) * 3;
  out.vertices.resize(vcount);
  out.indices.resize(icount);
  Vertex* V = out.vertices.data();
  std::uint32_t* I = out.indices.data();

  // Angles around the tube.
  float cosT[65], sinT[65], uAround[65];
  for (int j = 0; j <= E; ++j) {
    float a = 2.0f * kPi * static_cast<float>(j) / static_cast<float>(E);
    cosT[j] = std::cos(a);
    sinT[j] = std::sin(a);
    uAround[j] = static_cast<float>(j) / static_cast<float>(E);
  }

  // Each segment's direction and length (the side's v runs along the length).
  thread_local std::vector<glm::vec3> segDir;
  thread_local std::vector<float> segLen;
  segDir.resize(n);
  segLen.resize(n);
  float total = 0.0f;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    glm::vec3 d = pts[i + 1] - pts[i];
    float len = std::sqrt(glm::dot(d, d));
    segLen[i] = len;
    segDir[i] = d / len;  // never zero: repeated points were skipped
    total += len;
  }
  const float invTotal = total > 0.0f ? 1.0f / total : 0.0f;

  glm::vec3 mn(1e30f), mx(-1e30f);
  glm::vec3 tangent(1, 0, 0), across(0, 0, 1), firstT(1, 0, 0), firstN(0, 0, 1), firstB(0, 1, 0);
  glm::vec3 lastT = tangent, lastN = across, lastB = glm::cross(tangent, across);
  float along = 0.0f;
  std::size_t v = 0;
  for (std::size_t i = 0; i < n; ++i) {
    // Tangent: the mean of the directions to the neighbours. At a bend the ring is widened
    // across the bend (a mitre), so the tube keeps its thickness round a sharp corner.
    float mitre = 1.0f;
    glm::vec3 bend(0.0f);
    if (n > 1) {
      glm::vec3 dPrev = i > 0 ? segDir[i - 1] : glm::vec3(0.0f);
      glm::vec3 dNext = i + 1 < n ? segDir[i] : glm::vec3(0.0f);
      glm::vec3 t = dPrev + dNext;
      float len = glm::length(t);
      if (len > 1e-6f) {
        tangent = t / len;
      } else if (i + 1 < n) {
        tangent = dNext;  // the stroke turns straight back
      }
      if (i > 0 && i + 1 < n) {
        float c = glm::dot(tangent, dNext);
        bend = dNext - dPrev;
        bend -= tangent * glm::dot(bend, tangent);
        float bl = glm::length(bend);
        if (bl > 1e-5f && c < 0.9999f) {
          bend /= bl;
          mitre = 1.0f / std::max(c, 0.5f);
        }
      }
    }
    // The frame follows the tube without twisting.
    if (i == 0) {
      across = AcrossOf(tangent);
    } else {
      glm::vec3 a = across - tangent * glm::dot(across, tangent);
      float len = glm::length(a);
      across = len > 1e-5f ? a / len : AcrossOf(tangent);
    }
    glm::vec3 other = glm::cross(tangent, across);
    if (i == 0) {
      firstT = tangent;
      firstN = across;
      firstB = other;
    }
    lastT = tangent;
    lastN = across;
    lastB = other;
    if (i > 0) along += segLen[i - 1];
    const glm::vec3 p = pts[i];
    const float r = rad[i];
    const float vCoord = shape.uvRect.y + shape.uvRect.w * along * invTotal;
    const float widen = mitre - 1.0f;
    const glm::vec3 ca = across * r, cb = other * r, wb = bend * (widen * r);
    const float uBase = shape.uvRect.x, uSpan = shape.uvRect.z;
    for (int j = 0; j <= E; ++j, ++v) {
      glm::vec3 dir = across * cosT[j] + other * sinT[j];
      glm::vec3 off = ca * cosT[j] + cb * sinT[j];
      if (widen != 0.0f) off += wb * glm::dot(dir, bend);
      Vertex& out_v = V[v];
      out_v.position = p + off;
      out_v.normal = dir;
      out_v.uv = {uBase + uSpan * uAround[j], vCoord};
    }
  }

  std::size_t k = 0;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const std::uint32_t base = static_cast<std::uint32_t>(i * row);
    for (int j = 0; j < E; ++j) {
      std::uint32_t a = base + static_cast<std::uint32_t>(j), b = a + static_cast<std::uint32_t>(row);
      std::uint32_t c = a + 1, d = b + 1;
      I[k++] = a;
      I[k++] = c;
      I[k++] = b;
      I[k++] = b;
      I[k++] = c;
      I[k++] = d;
    }
  }

  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    I[k++] = a;
    I[k++] = b;
    I[k++] = c;
  };
  // A hemisphere on an end: rings from the rim (the end ring) to the pole along the axis.
  auto cap = [&](const glm::vec3& p, float r, const glm::vec3& axis, const glm::vec3& nrm,
                 const glm::vec3& bin, bool forward) {
    const std::uint32_t first = static_cast<std::uint32_t>(v);
    const glm::vec4& uv = shape.uvRectCap;
    for (int ring = 0; ring < R; ++ring) {
      float phi = static_cast<float>(ring) / static_cast<float>(R) * kPi * 0.5f;
      float c = std::cos(phi), s = std::sin(phi);
      for (int j = 0; j <= E; ++j, ++v) {
        glm::vec3 dir = (nrm * cosT[j] + bin * sinT[j]) * c + axis * s;
        Vertex& o = V[v];
        o.position = p + dir * r;
        o.normal = dir;
        o.uv = {uv.x + uv.z * (0.5f + 0.5f * c * cosT[j]), uv.y + uv.w * (0.5f + 0.5f * c * sinT[j])};
      }
    }
    const std::uint32_t pole = static_cast<std::uint32_t>(v);
    Vertex& o = V[v++];
    o.position = p + axis * r;
    o.normal = axis;
    o.uv = {uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f};
    for (int ring = 0; ring < R; ++ring) {
      const std::uint32_t base = first + static_cast<std::uint32_t>(ring) * static_cast<std::uint32_t>(row);
      for (int j = 0; j < E; ++j) {
        std::uint32_t a = base + static_cast<std::uint32_t>(j), c = a + 1;
        if (ring + 1 < R) {
          std::uint32_t b = a + static_cast<std::uint32_t>(row), d = b + 1;
          if (forward) {
            tri(a, c, b);
            tri(b, c, d);
          } else {
            tri(a, b, c);
            tri(b, d, c);
          }
        } else if (forward) {
          tri(a, c, pole);
        } else {
          tri(a, pole, c);
        }
      }
    }
  };
  if (capStart) cap(pts.front(), rad.front(), -firstT, firstN, firstB, false);
  if (capEnd) cap(pts.back(), rad.back(), lastT, lastN, lastB, true);

  // The box around every vertex, in a pass of its own (two running boxes keep it quick).
  glm::vec3 mn2 = mn, mx2 = mx;
  std::size_t i = 0;
  for (; i + 1 < vcount; i += 2) {
    mn = glm::min(mn, V[i].position);
    mx = glm::max(mx, V[i].position);
    mn2 = glm::min(mn2, V[i + 1].position);
    mx2 = glm::max(mx2, V[i + 1].position);
  }
  if (i < vcount) {
    mn = glm::min(mn, V[i].position);
    mx = glm::max(mx, V[i].position);
  }
  out.SetBounds(BoundingBox::FromMinMax(glm::min(mn, mn2), glm::max(mx, mx2)));
  out.MarkChanged();
  return dropped;
}

IB_REGISTER_COMPONENT(TubeMesh);

void TubeMesh::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("points", points);
  v.Field("radius", radius);
  v.Field("radii", radii);
  v.Field("edgeCount", edgeCount);
  v.Field("caps", caps);
  v.Field("capRings", capRings);
  v.Field("uvRect", uvRect);
  v.Field("uvRectCap", uvRectCap);
  v.Field("dynamic", dynamic_);
}

TubeMesh::~TubeMesh() { std::erase(Tubes(), this); }

void TubeMesh::OnCloned(const Component& source) {
  (void)source;
  // The copy builds a mesh of its own from the copied points.
  mesh_.reset();
  built_ = false;
}

void TubeMesh::Awake() { EnsureParts(); }
void TubeMesh::OnEnable() { Tubes().push_back(this); }
void TubeMesh::OnDisable() { std::erase(Tubes(), this); }
void TubeMesh::LateUpdate() { Refresh(); }
const std::vector<TubeMesh*>& TubeMesh::All() { return Tubes(); }

void TubeMesh::EnsureParts() {
  if (!mesh_) {
    mesh_ = std::make_shared<Mesh>("Tube");
    if (dynamic_) mesh_->MarkDynamic();
    built_ = false;
  }
  if (!node()) return;
  auto* filter = node()->GetComponent<MeshFilter>();
  if (!filter) filter = node()->AddComponent<MeshFilter>();
  if (filter->mesh() != mesh_) filter->SetMesh(mesh_);
  if (!node()->GetComponent<MeshRenderer>()) node()->AddComponent<MeshRenderer>();
}

void TubeMesh::MarkDynamic() {
  dynamic_ = true;
  if (mesh_) mesh_->MarkDynamic();
}

bool TubeMesh::Stale() const {
  return !built_ || !SameBits(builtPoints_, points) || !SameBits(builtRadii_, radii) ||
         std::memcmp(&builtRadius_, &radius, sizeof(float)) != 0 || builtEdges_ != edgeCount ||
         builtCaps_ != caps || builtCapRings_ != capRings || builtUv_ != uvRect || builtUvCap_ != uvRectCap;
}

void TubeMesh::ForceUpdate() {
  EnsureParts();
  TubeShape s;
  s.points = points.data();
  s.count = points.size();
  s.radii = radii.size() == points.size() && !radii.empty() ? radii.data() : nullptr;
  s.radius = radius;
  s.edges = edgeCount;
  s.caps = caps;
  s.capRings = capRings;
  s.uvRect = uvRect;
  s.uvRectCap = uvRectCap;
  dropped_ = BuildTube(s, *mesh_);
  if (dropped_ > 0) {
    Log::Warning("Tube mesh on " + (node() ? node()->name() : std::string("?")) + ": dropped " +
                 std::to_string(dropped_) + " points that were not numbers");
  }
  builtPoints_ = points;
  builtRadii_ = radii;
  builtRadius_ = radius;
  builtEdges_ = edgeCount;
  builtCaps_ = caps;
  builtCapRings_ = capRings;
  builtUv_ = uvRect;
  builtUvCap_ = uvRectCap;
  built_ = true;
}

void TubeMesh::Refresh() {
  if (!mesh_ || Stale()) ForceUpdate();
}

std::shared_ptr<Mesh> TubeMesh::mesh() {
  Refresh();
  return mesh_;
}

BoundingBox TubeMesh::bounds() {
  Refresh();
  return mesh_->bounds();
}

}  // namespace ib
