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

  // A turn of more than a right angle would need a mitre longer than the tube is thick (a
  // blade at every zig of a scribble), so the tube is split there: the piece coming in ends
  // on a plain ring and a cap, the next starts on a plain ring and a cap. The two caps make
  // the corner round, as a thick brush draws it. Gentler turns keep a mitre (at most sqrt(2)
  // radii at a right angle).
  auto splitsAt = [&](std::size_t i) {
    return i > 0 && i + 1 < n && glm::dot(segDir[i - 1], segDir[i]) < 0.0f;
  };
  std::size_t splits = 0;
  for (std::size_t i = 1; i + 1 < n; ++i) splits += splitsAt(i) ? 1 : 0;

  const int E = std::clamp(shape.edges, 3, 64);
  const int R = std::clamp(shape.capRings, 1, 32);
  const bool capStart = shape.caps == TubeCaps::BOTH || shape.caps == TubeCaps::START;
  const bool capEnd = shape.caps == TubeCaps::BOTH || shape.caps == TubeCaps::END;
  const std::size_t caps = (capStart ? 1 : 0) + (capEnd ? 1 : 0) + 2 * splits;
  const std::size_t row = static_cast<std::size_t>(E + 1);
  const std::size_t capVerts = static_cast<std::size_t>(R) * row + 1;
  const std::size_t capTris = static_cast<std::size_t>(R - 1) * E * 2 + static_cast<std::size_t>(E);
  const std::size_t vcount = (n + splits) * row + caps * capVerts;
  const std::size_t icount = ((n - 1) * E * 2 + caps * capTris) * 3;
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

  std::size_t v = 0, k = 0;
  auto tri = [&](std::uint32_t a, std::uint32_t b, std::uint32_t c) {
    I[k++] = a;
    I[k++] = b;
    I[k++] = c;
  };

  // The frame follows the tube without twisting.
  glm::vec3 across(0, 0, 1), other(0, 1, 0);
  bool framed = false;
  auto follow = [&](const glm::vec3& tangent) {
    glm::vec3 a = across - tangent * glm::dot(across, tangent);
    float len = glm::length(a);
    across = framed && len > 1e-5f ? a / len : AcrossOf(tangent);
    other = glm::cross(tangent, across);
    framed = true;
  };
  // A ring of E + 1 vertices around p, widened by `widen` radii along `bend` (a mitre), joined
  // to the ring before unless that one ended a piece.
  bool joinToPrevious = false;
  auto ring = [&](const glm::vec3& p, float r, float vCoord, const glm::vec3& bend, float widen) {
    const glm::vec3 ca = across * r, cb = other * r, wb = bend * (widen * r);
    const float uBase = shape.uvRect.x, uSpan = shape.uvRect.z;
    const std::uint32_t base = static_cast<std::uint32_t>(v);
    for (int j = 0; j <= E; ++j, ++v) {
      glm::vec3 dir = across * cosT[j] + other * sinT[j];
      glm::vec3 off = ca * cosT[j] + cb * sinT[j];
      if (widen != 0.0f) off += wb * glm::dot(dir, bend);
      Vertex& o = V[v];
      o.position = p + off;
      o.normal = dir;
      o.uv = {uBase + uSpan * uAround[j], vCoord};
    }
    if (joinToPrevious) {
      const std::uint32_t prev = base - static_cast<std::uint32_t>(row);
      for (int j = 0; j < E; ++j) {
        std::uint32_t a = prev + static_cast<std::uint32_t>(j), b = a + static_cast<std::uint32_t>(row);
        tri(a, a + 1, b);
        tri(b, a + 1, b + 1);
      }
    }
    joinToPrevious = true;
  };

  // The ends that get a cap: the stroke's own, and both sides of every split.
  struct End {
    glm::vec3 p, axis, nrm, bin;
    float r;
    bool forward;
  };
  thread_local std::vector<End> ends;
  ends.clear();

  float along = 0.0f;
  for (std::size_t i = 0; i < n; ++i) {
    if (i > 0) along += segLen[i - 1];
    const glm::vec3& p = pts[i];
    const float r = rad[i];
    const float vCoord = shape.uvRect.y + shape.uvRect.w * along * invTotal;
    if (splitsAt(i)) {
      follow(segDir[i - 1]);
      ring(p, r, vCoord, glm::vec3(0.0f), 0.0f);
      ends.push_back({p, segDir[i - 1], across, other, r, true});
      joinToPrevious = false;
      follow(segDir[i]);
      ring(p, r, vCoord, glm::vec3(0.0f), 0.0f);
      ends.push_back({p, -segDir[i], across, other, r, false});
      continue;
    }
    // Tangent: the mean of the directions to the neighbours. At a bend the ring is widened
    // across the bend (a mitre), so the tube keeps its thickness round the corner.
    glm::vec3 tangent(1, 0, 0), bend(0.0f);
    float widen = 0.0f;
    if (n > 1) {
      if (i == 0) {
        tangent = segDir[0];
      } else if (i + 1 == n) {
        tangent = segDir[i - 1];
      } else {
        const glm::vec3 &dPrev = segDir[i - 1], &dNext = segDir[i];
        tangent = glm::normalize(dPrev + dNext);  // not split: at most a right angle apart
        float c = glm::dot(tangent, dNext);
        bend = dNext - dPrev;
        bend -= tangent * glm::dot(bend, tangent);
        float bl = glm::length(bend);
        if (bl > 1e-5f && c < 0.9999f) {
          bend /= bl;
          widen = 1.0f / std::max(c, std::numbers::sqrt2_v<float> * 0.5f) - 1.0f;
        }
      }
    }
    follow(tangent);
    ring(p, r, vCoord, bend, widen);
    if (i == 0) ends.push_back({p, -tangent, across, other, r, false});
    if (i + 1 == n) ends.push_back({p, tangent, across, other, r, true});
  }
  if (!capStart) ends.erase(ends.begin());
  if (!capEnd) ends.pop_back();

  // A hemisphere on an end: rings from the rim (the end ring) to the pole along the axis.
  auto cap = [&](const End& e) {
    const std::uint32_t first = static_cast<std::uint32_t>(v);
    const glm::vec4& uv = shape.uvRectCap;
    for (int ring = 0; ring < R; ++ring) {
      float phi = static_cast<float>(ring) / static_cast<float>(R) * kPi * 0.5f;
      float c = std::cos(phi), s = std::sin(phi);
      for (int j = 0; j <= E; ++j, ++v) {
        glm::vec3 dir = (e.nrm * cosT[j] + e.bin * sinT[j]) * c + e.axis * s;
        Vertex& o = V[v];
        o.position = e.p + dir * e.r;
        o.normal = dir;
        o.uv = {uv.x + uv.z * (0.5f + 0.5f * c * cosT[j]), uv.y + uv.w * (0.5f + 0.5f * c * sinT[j])};
      }
    }
    const std::uint32_t pole = static_cast<std::uint32_t>(v);
    Vertex& o = V[v++];
    o.position = e.p + e.axis * e.r;
    o.normal = e.axis;
    o.uv = {uv.x + uv.z * 0.5f, uv.y + uv.w * 0.5f};
    for (int ring = 0; ring < R; ++ring) {
      const std::uint32_t base = first + static_cast<std::uint32_t>(ring) * static_cast<std::uint32_t>(row);
      for (int j = 0; j < E; ++j) {
        std::uint32_t a = base + static_cast<std::uint32_t>(j), c = a + 1;
        if (ring + 1 < R) {
          std::uint32_t b = a + static_cast<std::uint32_t>(row), d = b + 1;
          if (e.forward) {
            tri(a, c, b);
            tri(b, c, d);
          } else {
            tri(a, b, c);
            tri(b, d, c);
          }
        } else if (e.forward) {
          tri(a, c, pole);
        } else {
          tri(a, pole, c);
        }
      }
    }
  };
  for (const End& e : ends) cap(e);

  // The box around every vertex, in a pass of its own (two running boxes keep it quick).
  glm::vec3 mn(1e30f), mx(-1e30f);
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
