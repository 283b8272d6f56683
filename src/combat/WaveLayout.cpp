/*
 * Turns row counts into points by plain vector sums, using both axes at the length they are given.
 */
#include "combat/WaveLayout.h"

namespace ib {

std::vector<glm::vec3> LayOutWave(const WaveRows& rows, const glm::vec3& origin, const glm::vec3& forward,
                                  const glm::vec3& right) {
  std::vector<glm::vec3> out;
  for (std::size_t k = 0; k < rows.counts.size(); ++k) {
    const int n = rows.counts[k];
    const glm::vec3 centre = origin + forward * (static_cast<float>(k) * rows.frontalOffset);
    // Three enemies at 0.3 apart stand at +0.3, 0 and -0.3 along right; two stand at +0.15 and
    // -0.15.
    const glm::vec3 first = centre + right * (static_cast<float>(n - 1) * 0.5f * rows.lateralOffset);
    for (int i = 0; i < n; ++i) out.push_back(first - right * (static_cast<float>(i) * rows.lateralOffset));
  }
  return out;
}

}  // namespace ib
