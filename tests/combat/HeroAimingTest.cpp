// The hero's aiming rules as plain functions: the nearest candidate, the on-screen test, the
// turning step, the aim point closing on a target and the fan of a volley.

#include <gtest/gtest.h>

#include <glm/gtc/quaternion.hpp>

#include "combat/HeroAiming.h"

namespace ib {
namespace {

// Checks free functions with hand-worked vectors and angles, with no engine and no state passed
// between tests. Two tests run a loop in place of frames, feeding each result back in as the next
// input: one repeats TurnToward until the direction is reached, the other carries both the point
// and the accuracy from one ConvergeAim to the next.
TEST(HeroAimingTest, NearestIsTheFirstOfEqualDistancesAndNoneWithoutCandidates) {
  const glm::vec3 hero(0.0f);
  EXPECT_EQ(NearestIndex({}, hero), -1);
  const std::vector<glm::vec3> row = {{3, 0, 0}, {0, 0, 2}, {-2, 0, 0}, {0, 0, 2.5f}};
  EXPECT_EQ(NearestIndex(row, hero), 1) << "(0,0,2) and (-2,0,0) tie: the earlier one wins";
  const std::vector<glm::vec3> far = {{0, 0, 9}, {0, 5, 0}};
  EXPECT_EQ(NearestIndex(far, hero), 1) << "straight-line distance, height included";
}

TEST(HeroAimingTest, OnScreenIsStrictlyInsideTheViewportAndInFront) {
  struct Case {
    glm::vec3 p;
    bool on;
  } cases[] = {
      {{0.5f, 0.5f, 3.0f}, true},   {{0.0f, 0.5f, 3.0f}, false}, {{1.0f, 0.5f, 3.0f}, false},
      {{0.5f, 0.0f, 3.0f}, false},  {{0.5f, 1.0f, 3.0f}, false}, {{0.001f, 0.999f, 3.0f}, true},
      {{0.5f, 0.5f, -3.0f}, false},
  };
  for (const Case& c : cases) EXPECT_EQ(OnScreen(c.p), c.on) << c.p.x << "," << c.p.y << "," << c.p.z;
}

TEST(HeroAimingTest, TurningStepsAtMostTheGivenAngleAndLandsOnTheDirection) {
  const glm::quat facingZ(1.0f, 0.0f, 0.0f, 0.0f);
  const glm::vec3 right(1.0f, 0.0f, 0.0f);
  glm::quat q = facingZ;
  int steps = 0;
  // A dot product of 0.9999 is about 0.8 degrees off, well under one step. The cap of 100 ends the
  // loop if the turn never arrives.
  while (glm::dot(q * glm::vec3(0, 0, 1), right) < 0.9999f && steps < 100) {
    const glm::quat next = TurnToward(q, right, 5.0f);
    // The dot of two quaternions is the cosine of half the angle, hence the doubling. The absolute
    // value is needed because q and -q are one rotation, and the minimum keeps rounding above 1
    // from making acos return NaN.
    const float turned = glm::degrees(2.0f * std::acos(std::min(1.0f, std::abs(glm::dot(q, next)))));
    EXPECT_LE(turned, 5.0f + 1e-3f);
    q = next;
    ++steps;
  }
  EXPECT_EQ(steps, 18) << "a quarter turn takes 18 steps of 5 degrees";
  const glm::vec3 forward = q * glm::vec3(0, 0, 1);
  EXPECT_NEAR(forward.x, 1.0f, 1e-4f);
  EXPECT_EQ(TurnToward(q, glm::vec3(0.0f), 5.0f), q) << "no direction, no turn";
}

TEST(HeroAimingTest, AimPointReachesANewTargetWithinAFifthOfASecond) {
  glm::vec3 point(0.0f, 0.6f, 1.0f);
  const glm::vec3 target(2.0f, 0.8f, 3.0f);
  float accuracy = 0.0f;
  const float step = 5.0f / 60.0f;  // the default convergence speed at 60 frames a second
  int frames = 0;
  while (accuracy < 1.0f) {
    AimStep a = ConvergeAim(point, target, accuracy, step);
    EXPECT_GT(a.accuracy, accuracy);
    point = a.point;
    accuracy = a.accuracy;
    ++frames;
  }
  EXPECT_LE(frames, 13) << "12 steps of a twelfth, give or take the rounding";
  EXPECT_EQ(point, target);
}

TEST(HeroAimingTest, MoveTowardsStopsOnTheGoal) {
  EXPECT_EQ(MoveTowards({0, 0, 0}, {0, 0, 10}, 3.0f), glm::vec3(0, 0, 3));
  // The goal is 2 away and the step is 3, so the goal itself comes back.
  EXPECT_EQ(MoveTowards({0, 0, 0}, {0, 0, 2}, 3.0f), glm::vec3(0, 0, 2));
}

TEST(HeroAimingTest, VolleysFanOutAroundTheStraightShot) {
  struct Case {
    int extras;
    std::vector<float> angles;
  } cases[] = {
      {0, {}}, {1, {-5.0f}}, {2, {-10.0f, 10.0f}}, {3, {-15.0f, -5.0f, 5.0f}}, {6, {-30, -20, -10, 10, 20, 30}},
  };
  for (const Case& c : cases) EXPECT_EQ(MultiShotAngles(c.extras), c.angles) << c.extras << " extra shots";
}

}  // namespace
}  // namespace ib
