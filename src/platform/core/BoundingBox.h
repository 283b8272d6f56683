#pragma once
// An axis-aligned box (centre and half extents): what meshes, renderers, colliders and the
// body bounds of a drawing all report.

#include <glm/glm.hpp>

namespace ib {

struct BoundingBox {
  glm::vec3 center{0.0f};
  glm::vec3 extents{0.0f};  // half the size

  BoundingBox() = default;
  BoundingBox(const glm::vec3& c, const glm::vec3& size) : center(c), extents(size * 0.5f) {}
  // The box from its two corners.
  static BoundingBox FromMinMax(const glm::vec3& mn, const glm::vec3& mx) {
    return BoundingBox((mn + mx) * 0.5f, mx - mn);
  }

  glm::vec3 size() const { return extents * 2.0f; }
  glm::vec3 min() const { return center - extents; }
  glm::vec3 max() const { return center + extents; }
  // Grows the box to hold the point.
  void Encapsulate(const glm::vec3& p);
  // Grows the box to hold the other box.
  void Encapsulate(const BoundingBox& b);
  bool Contains(const glm::vec3& p) const;
  bool Intersects(const BoundingBox& b) const;
  // The box around this box carried through a matrix.
  BoundingBox Transformed(const glm::mat4& m) const;
};

// A half line from an origin along a unit direction.
struct Ray {
  glm::vec3 origin{0.0f};
  glm::vec3 direction{0.0f, 0.0f, 1.0f};
  glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace ib
