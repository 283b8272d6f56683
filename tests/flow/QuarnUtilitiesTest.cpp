// The studio's helpers: zero-filled level numbers, remapping, box corners and box transforms.

#include <gtest/gtest.h>
#include <glm/gtc/quaternion.hpp>

#include "platform/core/Node.h"
#include "platform/core/QuarnUtilities.h"

namespace ib {
namespace {

TEST(Zerotize, PadsToThreeDigits) {
  // Three digits is a minimum width, not a limit: 1234 comes back whole.
  const std::pair<int, const char*> cases[] = {{0, "000"}, {7, "007"}, {9, "009"}, {10, "010"},
                                               {42, "042"}, {99, "099"}, {100, "100"}, {1234, "1234"}};
  for (auto [level, text] : cases) EXPECT_EQ(QuarnUtilities::Zerotize(level), text) << level;
}

TEST(Remap, MapsLinearlyWithoutClamping) {
  EXPECT_FLOAT_EQ(QuarnUtilities::Remap(5, 0, 10, 0, 1), 0.5f);
  EXPECT_FLOAT_EQ(QuarnUtilities::Remap(15, 0, 10, 0, 1), 1.5f);
  // The input lies half a range below the source start, so the result lies half a range below the
  // target start: 100 - 0.5 * 100 = 50.
  EXPECT_FLOAT_EQ(QuarnUtilities::Remap(-5, 0, 10, 100, 200), 50.0f);
  EXPECT_FLOAT_EQ(QuarnUtilities::Remap(2, 1, 3, 10, -10), 0.0f);  // reversed target range
}

TEST(GetCorners, ZVariesFastestThenYThenX) {
  // The second argument is the full size, so the corners lie at half of it, 1, 2 and 3, from the
  // centre.
  BoundingBox box({10, 20, 30}, {2, 4, 6});
  auto local = QuarnUtilities::GetCorners(box, false);
  EXPECT_EQ(local[0], glm::vec3(-1, -2, -3));
  EXPECT_EQ(local[1], glm::vec3(-1, -2, 3));
  EXPECT_EQ(local[2], glm::vec3(-1, 2, -3));
  // The corner number works like three bits, x worth 4, y worth 2 and z worth 1. Corner 4
  // therefore has x alone on its positive side.
  EXPECT_EQ(local[4], glm::vec3(1, -2, -3));
  EXPECT_EQ(local[7], glm::vec3(1, 2, 3));
  // With true the centre is added to each corner: 10 - 1 = 9, 20 - 2 = 18, 30 - 3 = 27.
  auto placed = QuarnUtilities::GetCorners(box, true);
  EXPECT_EQ(placed[0], glm::vec3(9, 18, 27));
  EXPECT_EQ(placed[7], glm::vec3(11, 22, 33));
}

// Compares with a small tolerance, since rotations bring in rounding that an exact comparison
// would reject.
void ExpectNear(const glm::vec3& a, const glm::vec3& b) {
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);
  EXPECT_NEAR(a.z, b.z, 1e-4f);
}

TEST(TransformBounds, EnclosesTheMovedScaledAndTurnedBox) {
  Node node("Hero");
  node.SetLocalPosition({5, 0, 0});
  node.SetLocalScale({2, 1, 1});
  BoundingBox local({1, 0, 0}, {2, 2, 2});
  // Scale comes before position: the centre goes from x 1 to 1 * 2 + 5 = 7, and the width from 2
  // to 4.
  BoundingBox world = QuarnUtilities::TransformBounds(node, local);
  ExpectNear(world.center, {7, 0, 0});
  ExpectNear(world.size(), {4, 2, 2});

  // A quarter turn about Y swaps the box's width and depth.
  node.SetLocalScale({1, 1, 1});
  node.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  // The node still stands at {5, 0, 0}, so a box centred on its origin ends up centred there.
  BoundingBox turned = QuarnUtilities::TransformBounds(node, BoundingBox({0, 0, 0}, {4, 2, 1}));
  ExpectNear(turned.size(), {1, 2, 4});
  ExpectNear(turned.center, {5, 0, 0});

  // Half a quarter turn: the box that holds a turned square is wider than the square.
  node.SetLocalRotation(glm::angleAxis(glm::radians(45.0f), glm::vec3(0, 1, 0)));
  BoundingBox diamond = QuarnUtilities::TransformBounds(node, BoundingBox({0, 0, 0}, {2, 2, 2}));
  ExpectNear(diamond.size(), {2.0f * std::sqrt(2.0f), 2, 2.0f * std::sqrt(2.0f)});
}

TEST(InverseTransformBounds, BringsAWorldBoxBackIntoTheNode) {
  Node node("Hero");
  node.SetLocalPosition({5, 1, -2});
  node.SetLocalScale({2, 2, 2});
  // A quarter turn keeps the box lined up with the axes, which lets the round trip give back the
  // same size. At 45 degrees the enclosing box would grow on the way out, and the way back could
  // not shrink it again.
  node.SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)));
  BoundingBox local({0.5f, 0, 0.25f}, {1, 2, 3});
  BoundingBox back = QuarnUtilities::InverseTransformBounds(node, QuarnUtilities::TransformBounds(node, local));
  ExpectNear(back.center, local.center);
  ExpectNear(back.size(), local.size());
}

TEST(BoundingBox, EncapsulateGrowsOnlyAsNeeded) {
  BoundingBox b({0, 0, 0}, {0, 0, 0});
  b.Encapsulate({2, -1, 0});
  ExpectNear(b.min(), {0, -1, 0});
  ExpectNear(b.max(), {2, 0, 0});
  // This point already lies inside the box from {0, -1, 0} to {2, 0, 0}, so the size must not
  // change.
  b.Encapsulate({1, -0.5f, 0});
  ExpectNear(b.size(), {2, 1, 0});
  EXPECT_TRUE(b.Contains({1, -0.5f, 0}));
  EXPECT_FALSE(b.Contains({3, 0, 0}));
}

}  // namespace
}  // namespace ib
