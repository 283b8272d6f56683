#pragma once
// A shape made from a mesh that other code builds (strokes, weapons, level pieces). A convex
// mesh collider wraps the points in their convex hull; otherwise the triangles themselves
// are the shape, which only shapes that stand still can use: on a body a triangle mesh is
// replaced by its convex hull (with a warning). A mesh that cannot make a shape (no points,
// too few, all on a line, not numbers) makes none and logs a warning; the node just has no
// shape until a usable mesh is set.

#include <cstdint>
#include <vector>

#include "platform/physics/Collider.h"

namespace ib {

class MeshCollider : public Collider {
  IB_COMPONENT(MeshCollider)
 public:
  void Fields(FieldVisitor& v) override;
  void OnCloned(const Component& source) override;

  bool convex() const { return convex_; }
  // Wraps the mesh in its convex hull (true) or uses its triangles (false).
  void SetConvex(bool convex);
  // Sets the mesh in the node's own space: points and, for a triangle mesh, three indices
  // per triangle (without indices, the points are taken three by three).
  void SetMesh(std::vector<glm::vec3> vertices, std::vector<std::uint32_t> indices = {});
  const std::vector<glm::vec3>& vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& indices() const { return indices_; }

 protected:
  bool BuildShape(const glm::vec3& scale, bool movingBody, physics_detail::BuiltShape& out) override;

 private:
  // The mesh points at this scale; false (warned once) when they make no shape.
  bool ScaledPoints(const glm::vec3& scale, std::vector<glm::vec3>& pts);
  bool BuildHull(const glm::vec3& scale, physics_detail::BuiltShape& out);
  bool BuildTriangles(const glm::vec3& scale, physics_detail::BuiltShape& out);
  void WarnOnce(const std::string& text);

  bool convex_ = false;
  std::vector<glm::vec3> vertices_;
  std::vector<std::uint32_t> indices_;
  bool warned_ = false;
  bool warnedHull_ = false;
};

}  // namespace ib
