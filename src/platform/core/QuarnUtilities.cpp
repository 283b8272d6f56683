#include "platform/core/QuarnUtilities.h"

#include "platform/core/Node.h"

namespace ib {

void BoxBounds::Encapsulate(const glm::vec3& point) {
  glm::vec3 lo = glm::min(min(), point);
  glm::vec3 hi = glm::max(max(), point);
  center = (lo + hi) * 0.5f;
  size = hi - lo;
}

bool BoxBounds::Contains(const glm::vec3& point) const {
  glm::vec3 lo = min(), hi = max();
  return point.x >= lo.x && point.y >= lo.y && point.z >= lo.z && point.x <= hi.x && point.y <= hi.y &&
         point.z <= hi.z;
}

std::string QuarnUtilities::Zerotize(int level) {
  std::string digits = std::to_string(level);
  if (level < 10) return "00" + digits;
  if (level < 100) return "0" + digits;
  return digits;
}

float QuarnUtilities::Remap(float from, float fromMin, float fromMax, float toMin, float toMax) {
  return (from - fromMin) / (fromMax - fromMin) * (toMax - toMin) + toMin;
}

glm::vec3 QuarnUtilities::Times(const glm::vec3& a, const glm::vec3& b) { return a * b; }

std::array<glm::vec3, 8> QuarnUtilities::GetCorners(const BoxBounds& box, bool includePosition) {
  std::array<glm::vec3, 8> corners{};
  const glm::vec3 origin = includePosition ? box.center : glm::vec3(0.0f);
  const glm::vec3 half = box.size * 0.5f;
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
BoxBounds EnclosingBox(const BoxBounds& box, Map map) {
  BoxBounds out(map(box.center), glm::vec3(0.0f));
  for (const glm::vec3& corner : QuarnUtilities::GetCorners(box, true)) out.Encapsulate(map(corner));
  return out;
}

}  // namespace

BoxBounds QuarnUtilities::TransformBounds(const Node& node, const BoxBounds& box) {
  return EnclosingBox(box, [&](const glm::vec3& p) { return node.TransformPoint(p); });
}

BoxBounds QuarnUtilities::InverseTransformBounds(const Node& node, const BoxBounds& box) {
  return EnclosingBox(box, [&](const glm::vec3& p) { return node.InverseTransformPoint(p); });
}

}  // namespace ib
