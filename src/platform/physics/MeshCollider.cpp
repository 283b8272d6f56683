/*
 * Turns a stored point and index list into a Bullet shape, either a convex hull or a triangle
 * mesh. SetMesh, SetConvex and OnCloned change the stored data and call ShapeChanged; BuildShape
 * later picks the form and hands over to BuildHull or BuildTriangles. Both first pass the points
 * through ScaledPoints, so bad input is rejected before Bullet sees it. The stored mesh stays
 * unscaled, which lets a shape be rebuilt at another scale from the same data.
 */
#include "platform/physics/MeshCollider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib {

IB_REGISTER_COMPONENT(MeshCollider);

namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// Why these points cannot enclose any volume or area; empty when they can.
std::string WhyDegenerate(const std::vector<glm::vec3>& pts) {
  if (pts.empty()) return "the mesh has no points";
  for (const glm::vec3& p : pts) {
    // Checked before any distance is taken, because comparisons with NaN are false and would let
    // such a point slip through the tests below. Scaling that overflows to infinity is caught here
    // too.
    if (!Finite(p)) return "the mesh has points that are not numbers";
  }
  if (pts.size() < 3) return "the mesh has only " + std::to_string(pts.size()) + " point(s)";
  const glm::vec3& a = pts[0];
  std::size_t far = 0;
  float farD = 0.0f;
  for (std::size_t i = 1; i < pts.size(); ++i) {
    float d = glm::length(pts[i] - a);
    if (d > farD) {
      farD = d;
      far = i;
    }
  }
  if (farD <= 1e-6f) return "all the mesh's points are in one place";
  // The line from the first point to the one farthest from it. The limit for straying off it grows
  // with the mesh: at a length of 10 the points must reach more than 0.0001 from the line. Flat
  // meshes pass.
  glm::vec3 axis = (pts[far] - a) / farD;
  float offLine = 0.0f;
  for (const glm::vec3& p : pts) offLine = std::max(offLine, glm::length(glm::cross(p - a, axis)));
  if (offLine <= 1e-5f * farD) return "all the mesh's points lie on one line";
  return {};
}

}  // namespace

void MeshCollider::Fields(FieldVisitor& v) {
  Collider::Fields(v);
  v.Field("convex", convex_);
}

// Fields visits only the convex flag of this class, so the mesh itself is copied here.
void MeshCollider::OnCloned(const Component& source) {
  if (auto* m = dynamic_cast<const MeshCollider*>(&source)) {
    vertices_ = m->vertices_;
    indices_ = m->indices_;
    ShapeChanged();
  }
}

void MeshCollider::SetConvex(bool convex) {
  if (convex == convex_) return;
  convex_ = convex;
  // A changed setting may fail for a new reason, so one more warning is allowed.
  warned_ = false;
  ShapeChanged();
}

void MeshCollider::SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices) {
  vertices_ = std::move(vertices);
  indices_ = std::move(indices);
  warned_ = false;
  ShapeChanged();
}

void MeshCollider::WarnOnce(const std::string& text) {
  if (warned_) return;
  warned_ = true;
  Log::Warning("MeshCollider on " + (node() ? node()->Path() : std::string("?")) + ": " + text +
               "; it makes no collision shape");
}

bool MeshCollider::BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) {
  // convex_ is left as it is, so a later build for a body that does not move uses the triangles
  // again.
  if (!convex_ && movingBody) {
    if (!warnedHull_) {
      warnedHull_ = true;
      Log::Warning("MeshCollider on " + (node() ? node()->Path() : std::string("?")) +
                   ": a moving body cannot use a triangle mesh; its convex hull is used");
    }
    return BuildHull(scale, out);
  }
  return convex_ ? BuildHull(scale, out) : BuildTriangles(scale, out);
}

bool MeshCollider::ScaledPoints(const glm::vec3& scale, std::vector<glm::vec3>& pts) {
  pts.clear();
  pts.reserve(vertices_.size());
  for (const glm::vec3& v : vertices_) pts.push_back(v * scale);
  if (std::string why = WhyDegenerate(pts); !why.empty()) {
    WarnOnce(why);
    return false;
  }
  return true;
}

bool MeshCollider::BuildHull(const glm::vec3& scale, physics_detail::BuiltShape& out) {
  std::vector<glm::vec3> pts;
  if (!ScaledPoints(scale, pts)) return false;
  auto hull = std::make_unique<btConvexHullShape>();
  // False puts off the bounds update, which is then done once for all the points.
  for (const glm::vec3& p : pts) hull->addPoint(physics_detail::ToBt(p), false);
  hull->recalcLocalAabb();
  hull->optimizeConvexHull();
  if (hull->getNumPoints() < 3) {
    WarnOnce("the mesh's hull has no area");
    return false;
  }
  out.shape = std::move(hull);
  return true;
}

bool MeshCollider::BuildTriangles(const glm::vec3& scale, physics_detail::BuiltShape& out) {
  std::vector<glm::vec3> pts;
  if (!ScaledPoints(scale, pts)) return false;
  // Integer division drops an incomplete last triangle: 7 points without indices give 2 triangles.
  std::size_t count = indices_.empty() ? pts.size() / 3 : indices_.size() / 3;
  auto index = [&](std::size_t i) -> std::size_t { return indices_.empty() ? i : indices_[i]; };
  auto mesh = std::make_unique<btTriangleMesh>(true, false);
  int kept = 0;
  for (std::size_t t = 0; t < count; ++t) {
    std::size_t i0 = index(3 * t), i1 = index(3 * t + 1), i2 = index(3 * t + 2);
    if (i0 >= pts.size() || i1 >= pts.size() || i2 >= pts.size()) continue;
    const glm::vec3 &a = pts[i0], &b = pts[i1], &c = pts[i2];
    if (glm::length(glm::cross(b - a, c - a)) <= 1e-12f) continue;
    mesh->addTriangle(physics_detail::ToBt(a), physics_detail::ToBt(b), physics_detail::ToBt(c), false);
    ++kept;
  }
  if (kept == 0) {
    WarnOnce("the mesh has no triangle with an area");
    return false;
  }
  out.shape = std::make_unique<btBvhTriangleMeshShape>(mesh.get(), true);
  // The Bullet shape only points to the mesh, so the caller must keep both together.
  out.mesh = std::move(mesh);
  return true;
}

}  // namespace ib
