/*
 * Grows, tests and transforms boxes stored as centre and half extents. Growing goes through the
 * corners and back; the tests compare centre distances axis by axis, and touching counts as
 * inside.
 */
#include "platform/core/BoundingBox.h"

#include <cmath>

namespace ib {

// A default box is a point at the origin, so growing one keeps the origin inside. On one axis,
// -1..1 grown to 3 becomes centre 1, half extent 2.
void BoundingBox::Encapsulate(const glm::vec3& p) {
  glm::vec3 mn = glm::min(min(), p), mx = glm::max(max(), p);
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}

void BoundingBox::Encapsulate(const BoundingBox& b) {
  glm::vec3 mn = glm::min(min(), b.min()), mx = glm::max(max(), b.max());
  center = (mn + mx) * 0.5f;
  extents = (mx - mn) * 0.5f;
}

bool BoundingBox::Contains(const glm::vec3& p) const {
  glm::vec3 d = glm::abs(p - center);
  return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

bool BoundingBox::Intersects(const BoundingBox& b) const {
  glm::vec3 d = glm::abs(b.center - center);
  glm::vec3 e = extents + b.extents;
  return d.x <= e.x && d.y <= e.y && d.z <= e.z;
}

BoundingBox BoundingBox::Transformed(const glm::mat4& m) const {
  // The centre moves with the matrix; the half extents grow by the absolute linear part.
  glm::vec3 c = glm::vec3(m * glm::vec4(center, 1.0f));
  glm::vec3 e{0.0f};
  for (int row = 0; row < 3; ++row) {
    // glm indexes the column first, so this walks along one row. Absolute values keep a mirrored
    // or turned axis from shrinking the box.
    e[row] = std::fabs(m[0][row]) * extents.x + std::fabs(m[1][row]) * extents.y +
             std::fabs(m[2][row]) * extents.z;
  }
  BoundingBox out;
  out.center = c;
  out.extents = e;
  return out;
}

}  // namespace ib
