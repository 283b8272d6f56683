#pragma once
// The hero's aiming decisions, as plain functions of positions and angles (no engine), so the
// rules read in one place: which candidate is nearest, what counts as on screen, how far the
// hero turns in one step, how the aim point closes on a target and how a volley fans out.

#include <span>
#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace ib {

// The index of the candidate nearest to `from` (the first of equals), or -1 when none.
int NearestIndex(std::span<const glm::vec3> candidates, const glm::vec3& from);

// A viewport point is on screen strictly inside 0..1 on both axes (and in front of the camera).
bool OnScreen(const glm::vec3& viewportPoint);

// The rotation `current` turned toward looking along `flatDirection` (world up) by at most
// `maxDegrees`. Returns current unchanged when the direction is zero.
glm::quat TurnToward(const glm::quat& current, const glm::vec3& flatDirection, float maxDegrees);

// The aim point after one frame on a target: accuracy rises toward 1 by `step`, and the point
// moves that fraction of the way to the target.
struct AimStep {
  glm::vec3 point;
  float accuracy;
};
AimStep ConvergeAim(const glm::vec3& point, const glm::vec3& target, float accuracy, float step);

// `from` moved toward `to` by at most `maxDistance`.
glm::vec3 MoveTowards(const glm::vec3& from, const glm::vec3& to, float maxDistance);

// The directions (degrees about the vertical) of the extra shots of a volley with n extras:
// from -5n in steps of 10, skipping straight ahead (the main shot flies there).
std::vector<float> MultiShotAngles(int extraShots);

}  // namespace ib
