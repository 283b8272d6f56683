// Where a wave's enemies stand: rows centred on the spawn point's forward axis, first enemy on
// the right, rows one frontal offset apart, for any facing of the spawn point.

#include <gtest/gtest.h>

#include "combat/WaveLayout.h"

namespace ib {
namespace {

void ExpectPoints(const std::vector<glm::vec3>& got, const std::vector<glm::vec3>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(glm::distance(got[i], want[i]), 0.0f, 1e-5f) << "enemy " << i;
  }
}

TEST(WaveLayout, RowsStandCentredOneBehindTheOther) {
  struct Case {
    const char* name;
    WaveRows rows;
    glm::vec3 origin, forward, right;
    std::vector<glm::vec3> want;
  } cases[] = {
      {"three then one at the default spacing",
       {{3, 1}},
       {0, 0, 10},
       {0, 0, 1},
       {1, 0, 0},
       {{0.3f, 0, 10}, {0, 0, 10}, {-0.3f, 0, 10}, {0, 0, 11}}},
      {"two at a wider spacing", {{2}, 0.7f, 1.0f}, {1, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{1.35f, 0, 0}, {0.65f, 0, 0}}},
      {"a spawn point turned to face +X", {{2, 1}, 1.0f, 2.0f}, {0, 0, 0}, {1, 0, 0}, {0, 0, -1},
       {{0, 0, -0.5f}, {0, 0, 0.5f}, {2, 0, 0}}},
      {"an empty row keeps its place", {{1, 0, 1}}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 0}, {0, 0, 2}}},
      {"no rows", {{}}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {}},
      {"a negative count takes no place", {{-2, 1}}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {{0, 0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ExpectPoints(LayOutWave(c.rows, c.origin, c.forward, c.right), c.want);
  }
}

}  // namespace
}  // namespace ib
