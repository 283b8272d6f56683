/*
 * Turns a crate position and a coin count into landing points, either fanned out or scattered.
 * Both functions build offsets from the centre and clamp x as the last step, so near the level's
 * edge coins can land closer together than the radius suggests. A count of zero or less gives an
 * empty list.
 */
#include "combat/CoinScatter.h"

#include <algorithm>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/Random.h"

namespace ib {
namespace {

// The turn is about +Y, so a positive angle carries a -z offset towards -x.
glm::vec3 Turned(const glm::vec3& v, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * v;
}

void ClampX(std::vector<glm::vec3>& points, float xLimit) {
  for (glm::vec3& p : points) p.x = std::clamp(p.x, -xLimit, xLimit);
}

}  // namespace

std::vector<glm::vec3> ArcCoinPoints(const glm::vec3& centre, int n, float arcAngle, float radius, float xLimit) {
  std::vector<glm::vec3> points;
  if (n <= 0) return points;
  const glm::vec3 v(0.0f, 0.0f, -radius);
  const auto add = [&](float degrees) {
    if (static_cast<int>(points.size()) < n) points.push_back(centre + Turned(v, degrees));
  };
  // Five coins 30 degrees apart take 0, -30, 30, -60 and 60.
  if (n % 2 == 1) {
    add(0.0f);
    for (int k = 1; static_cast<int>(points.size()) < n; ++k) {
      add(-k * arcAngle);
      add(k * arcAngle);
    }
  } else {
    // The half step leaves the middle free: four coins 30 degrees apart take -15, 15, -45 and 45.
    for (int k = 0; static_cast<int>(points.size()) < n; ++k) {
      add(-(0.5f + k) * arcAngle);
      add((0.5f + k) * arcAngle);
    }
  }
  ClampX(points, xLimit);
  return points;
}

std::vector<glm::vec3> ScatteredCoinPoints(const glm::vec3& centre, int n, float minRadius, float maxRadius,
                                           float xLimit) {
  std::vector<glm::vec3> points;
  if (n <= 0) return points;
  points.push_back(centre);
  while (static_cast<int>(points.size()) < n) {
    // Towards the middle of the level, so no coin lands off the path.
    const float dx = centre.x > 0.0f ? Random::Range(-maxRadius, 0.0f) : Random::Range(0.0f, maxRadius);
    // minRadius holds along z alone, on either side of the crate; dx may be close to 0.
    const float dz = Random::Chance(0.5f) ? Random::Range(minRadius, maxRadius) : Random::Range(-maxRadius, -minRadius);
    points.push_back(centre + glm::vec3(dx, 0.0f, dz));
  }
  ClampX(points, xLimit);
  return points;
}

}  // namespace ib
