#pragma once
// Where the coins of a broken crate land. On an arc the coins fan out on the crate's -z side
// (towards the hero), one in the middle when their number is odd, evenly either side of it
// otherwise; a free scatter drops the first coin on the crate and throws the others towards
// the middle of the level. Every point is kept within +-xLimit across.

#include <vector>

#include <glm/glm.hpp>

namespace ib {

// n landing points on an arc of `radius` around `centre`, `arcAngle` degrees apart.
std::vector<glm::vec3> ArcCoinPoints(const glm::vec3& centre, int n, float arcAngle, float radius, float xLimit);
// n landing points scattered between minRadius and maxRadius (drawn from the game's Random).
std::vector<glm::vec3> ScatteredCoinPoints(const glm::vec3& centre, int n, float minRadius, float maxRadius,
                                           float xLimit);

}  // namespace ib
