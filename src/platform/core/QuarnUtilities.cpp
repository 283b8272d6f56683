/*
 * Helpers for number text, range mapping and boxes; both bounds functions map the corners from
 * GetCorners through a node and enclose the results.
 */
#include "platform/core/QuarnUtilities.h"

#include "platform/core/Node.h"

namespace ib {

// 7 gives "007", 42 gives "042", and 1000 stays "1000".
std::string QuarnUtilities::Zerotize(int level) {
  std::string digits = std::to_string(level);
  if (level < 10) return "00" + digits;
  if (level < 100) return "0" + digits;
  return digits;
}

// Not clamped: 15 taken from 0..10 to 0..100 gives 150. The source limits must differ, since their
// difference is the divisor.
float QuarnUtilities::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
  return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

glm::vec3 QuarnUtilities::Times(const glm::vec3& a, const glm::vec3& b) { return a * b; }

std::array<glm::vec3, 8> QuarnUtilities::GetCorners(const BoundingBox& box, bool includePosition) {
  std::array<glm::vec3, 8> corners{};
  const glm::vec3 origin = includePosition ? box.center : glm::vec3(0.0f);
  const glm::vec3 half = box.extents;
  std::size_t i = 0;
  for (float x : {-1.0f, 1.0f}) {
    for (float y : {-1.0f, 1.0f}) {
      for (float z : {-1.0f, 1.0f}) corners[i++] = origin + Times(half, glm::vec3(x, y, z));
    }
  }
  return corners;
}

namespace {

template <class Map>
BoundingBox EnclosingBox(const BoundingBox& box, Map map) {
  // Starts as a point at the mapped center, so the origin is not drawn in. Under rotation the
  // result can be larger than the box.
  BoundingBox out(map(box.center), glm::vec3(0.0f));
  for (const glm::vec3& corner : QuarnUtilities::GetCorners(box, true)) out.Encapsulate(map(corner));
  return out;
}

}  // namespace

BoundingBox QuarnUtilities::TransformBounds(const Node& node, const BoundingBox& box) {
  return EnclosingBox(box, [&](const glm::vec3& p) { return node.TransformPoint(p); });
}

BoundingBox QuarnUtilities::InverseTransformBounds(const Node& node, const BoundingBox& box) {
  return EnclosingBox(box, [&](const glm::vec3& p) { return node.InverseTransformPoint(p); });
}

}  // namespace ib
