/*
 * Works out targets, turns, aim points and volley angles from the arguments alone; no state is
 * kept, so a caller must carry values such as the accuracy from one frame to the next.
 */
#include "combat/HeroAiming.h"

#include <algorithm>
#include <cmath>

#include <glm/gtx/quaternion.hpp>

namespace ib {

int NearestIndex(std::span<const glm::vec3> candidates, const glm::vec3& from) {
  int best = -1;
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const float d = glm::distance(candidates[i], from);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

bool OnScreen(const glm::vec3& v) { return v.x > 0.0f && v.x < 1.0f && v.y > 0.0f && v.y < 1.0f && v.z > 0.0f; }

glm::quat TurnToward(const glm::quat& current, const glm::vec3& flatDirection, float maxDegrees) {
  if (glm::length(flatDirection) <= 1e-6f) return current;
  const glm::quat desired = glm::quatLookAtLH(glm::normalize(flatDirection), glm::vec3(0.0f, 1.0f, 0.0f));
  // A quaternion and its negative are the same rotation, hence the absolute value. The clamp keeps
  // rounding from pushing the cosine above 1, where acos gives NaN.
  const float cosHalf = std::clamp(std::abs(glm::dot(current, desired)), 0.0f, 1.0f);
  const float angle = glm::degrees(2.0f * std::acos(cosHalf));
  if (angle <= maxDegrees || angle <= 1e-4f) return desired;
  // For a target 90 degrees away and a limit of 30, the slerp goes a third of the way.
  return glm::slerp(current, desired, maxDegrees / angle);
}

AimStep ConvergeAim(const glm::vec3& point, const glm::vec3& target, float accuracy, float step) {
  const float a = std::min(1.0f, accuracy + step);
  return {point + (target - point) * a, a};
}

glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance) {
  const glm::vec3 d = to - from;
  const float length = glm::length(d);
  if (length <= maxDistance || length <= 1e-6f) return to;
  return from + d / length * maxDistance;
}

std::vector<float> MultiShotAngles(int extraShots) {
  std::vector<float> out;
  int a = -5 * extraShots;
  for (int i = 0; i < extraShots; ++i) {
    out.push_back(static_cast<float>(a));
    a += 10;
    // Two extras give -10 and 10, because 0 is stepped over; three give -15, -5 and 5, which never
    // meet 0.
    if (a == 0) a += 10;
  }
  return out;
}

}  // namespace ib
