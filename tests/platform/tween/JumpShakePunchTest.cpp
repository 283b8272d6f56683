// Jumps land on their point; shakes and punches wobble and come back exactly to the start.

#include <algorithm>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/Random.h"

namespace ib {
namespace {

using test::TweenTest;

// Slack for positions on the way; resting positions are compared exactly, because a tween must end
// on its target and not near it.
constexpr float kTol = 1e-4f;

struct JumpCase {
  int jumps;
  std::vector<float> heights;  // y every eighth of the second-long jump
};

TEST_F(TweenTest, JumpHopsAndLandsOnThePoint) {
  const JumpCase cases[] = {
      {1, {0.875f, 1.5f, 1.875f, 2.0f, 1.875f, 1.5f, 0.875f, 0.0f}},
      {2, {1.5f, 2.0f, 1.5f, 0.0f, 1.5f, 2.0f, 1.5f, 0.0f}},
  };
  for (const JumpCase& c : cases) {
    SCOPED_TRACE(c.jumps);
    Node* n = MakeNode();
    bool landed = false;
    // landed is captured by reference, so the jump has to finish within this pass; eight steps of
    // 0.125 s cover its one second.
    DOJump(n, {4, 0, 8}, 2.0f, c.jumps, 1.0f).SetEase(Ease::Linear).OnComplete([&] { landed = true; });
    // A hop of height 2 follows 4 * 2 * u * (1 - u), where u runs from 0 to 1 within each hop.
    // With one jump the first frame has u = 1/8 and y = 0.875; with two it has u = 1/4 and y =
    // 1.5, and y is back at 0 half way. x and z move evenly the whole time.
    for (std::size_t i = 0; i < c.heights.size(); ++i) {
      Step();
      const float t = static_cast<float>(i + 1) / 8.0f;
      EXPECT_NEAR(n->Position().x, 4.0f * t, kTol) << "frame " << i;
      EXPECT_NEAR(n->Position().z, 8.0f * t, kTol);
      EXPECT_NEAR(n->Position().y, c.heights[i], kTol) << "frame " << i;
    }
    EXPECT_TRUE(landed);
    EXPECT_EQ(n->Position(), glm::vec3(4, 0, 8));
  }
}

TEST_F(TweenTest, JumpBetweenHeightsRisesAboveTheLine) {
  Node* parent = MakeNode("Parent");
  parent->SetLocalPosition({0, 10, 0});
  Node* n = parent->AddChild("N");
  n->SetLocalPosition({0, 1, 0});
  DOLocalJump(n, {0, 3, 2}, 1.0f, 1, 1.0f).SetEase(Ease::Linear);
  Step(4);
  EXPECT_NEAR(n->LocalPosition().y, 2.0f + 1.0f, kTol);  // the line at half way, plus the hop
  Step(4);
  EXPECT_EQ(n->LocalPosition(), glm::vec3(0, 3, 2));
  // The jump works in the parent's space, so the parent's 10 comes on top of the local 3.
  EXPECT_NEAR(n->Position().y, 13.0f, kTol);
}

TEST_F(TweenTest, JumpThroughAGetterAndSetter) {
  // What a physics body's jump does: its own position and its own up.
  glm::vec3 body(0.0f);
  // The last vector is the up direction, here x, so the hop shows in x while z moves evenly from 0
  // to 4.
  Jump([&] { return body; }, [&](glm::vec3 p) { body = p; }, {0, 0, 4}, 1.0f, 1, 1.0f, nullptr, {1, 0, 0})
      .SetEase(Ease::Linear);
  Step(4);
  EXPECT_NEAR(body.x, 1.0f, kTol);
  EXPECT_NEAR(body.z, 2.0f, kTol);
  Step(4);
  EXPECT_EQ(body, glm::vec3(0, 0, 4));
}

class ShakeTest : public TweenTest {
 protected:
  // Plays a one-second shake from (5, 5, 5) over 120 frames and returns the offsets from that
  // start, after checking that it completed and came back. Seeding right before the shake makes
  // its random path repeatable, whatever drew numbers earlier.
  std::vector<glm::vec3> ShakeOnce(std::uint64_t seed, const glm::vec3& strength, bool fadeOut = true) {
    Random::Seed(seed);
    Node* n = MakeNode();
    n->SetLocalPosition({5, 5, 5});
    bool done = false;
    DOShakePosition(n, 1.0f, strength, 30, 90.0f, fadeOut).OnComplete([&] { done = true; });
    auto s = Samples(n, 120, 1.0f / 120.0f);
    EXPECT_TRUE(done);
    EXPECT_EQ(n->LocalPosition(), glm::vec3(5, 5, 5));  // exactly back
    for (auto& p : s) p -= glm::vec3(5);
    return s;
  }
};

TEST_F(ShakeTest, ShakeWobblesWithinItsStrengthAndReturnsToTheStart) {
  auto s = ShakeOnce(7, glm::vec3(1.0f));
  float largest = 0.0f;
  int turns = 0;
  for (std::size_t i = 0; i < s.size(); ++i) {
    largest = std::max(largest, glm::length(s[i]));
    EXPECT_LE(std::abs(s[i].x), 1.0f + kTol);
    EXPECT_LE(std::abs(s[i].y), 1.0f + kTol);
    // A turn is a frame whose move points against the move before it, which takes three samples to
    // see.
    if (i >= 2 && glm::dot(s[i] - s[i - 1], s[i - 1] - s[i - 2]) < 0.0f) ++turns;
  }
  EXPECT_GT(largest, 0.3f);  // it did shake
  EXPECT_GE(turns, 10);      // about 30 swings in the second, sampled 120 times
}

TEST_F(ShakeTest, ShakeFadesOut) {
  auto faded = ShakeOnce(7, glm::vec3(1.0f), true);
  auto steady = ShakeOnce(7, glm::vec3(1.0f), false);
  auto peak = [](const std::vector<glm::vec3>& s, std::size_t from, std::size_t to) {
    float m = 0.0f;
    for (std::size_t i = from; i < to; ++i) m = std::max(m, glm::length(s[i]));
    return m;
  };
  // Samples 90 to 114 cover about 0.75 to 0.96 s, late in the shake but before the end, where even
  // the steady one has to return to the start.
  EXPECT_LT(peak(faded, 90, 115), 0.5f * peak(faded, 0, 30));
  EXPECT_GT(peak(steady, 90, 115), 0.5f * peak(steady, 0, 30));
}

TEST_F(ShakeTest, TheSameSeedShakesTheSameWay) {
  auto a = ShakeOnce(42, glm::vec3(1.0f));
  auto b = ShakeOnce(42, glm::vec3(1.0f));
  auto c = ShakeOnce(43, glm::vec3(1.0f));
  EXPECT_EQ(a, b);
  EXPECT_NE(a, c);
}

TEST_F(ShakeTest, StrengthOnSomeAxesShakesOnlyThoseAxes) {
  auto vertical = ShakeOnce(3, {0, 0.2f, 0});
  bool moved = false;
  for (auto& p : vertical) {
    // An axis with zero strength must not move at all, hence the exact comparison.
    EXPECT_EQ(p.x, 0.0f);
    EXPECT_EQ(p.z, 0.0f);
    EXPECT_LE(std::abs(p.y), 0.2f + kTol);
    moved = moved || std::abs(p.y) > 0.05f;
  }
  EXPECT_TRUE(moved);
  auto flat = ShakeOnce(3, {1, 1, 0});
  for (auto& p : flat) EXPECT_EQ(p.z, 0.0f);
}

TEST_F(TweenTest, RotationAndScaleShakesReturnToTheStart) {
  Node* n = MakeNode();
  const glm::quat start = glm::angleAxis(glm::radians(30.0f), glm::vec3(0, 1, 0));
  n->SetLocalRotation(start);
  n->SetLocalScale({2, 2, 2});
  DOShakeRotation(n, 0.5f, 45.0f, 20);
  DOShakeScale(n, 0.75f, 1.0f, 20, 90.0f, true);
  float maxTurn = 0.0f, maxScale = 0.0f;
  for (int i = 0; i < 60; ++i) {
    engine->Frame(1.0f / 60.0f);
    // inverse(start) * current is the turn away from the start, so its angle measures the shake
    // alone and not the 30 degrees already there.
    maxTurn = std::max(maxTurn, glm::degrees(glm::angle(glm::inverse(start) * n->LocalRotation())));
    maxScale = std::max(maxScale, glm::distance(n->LocalScale(), glm::vec3(2.0f)));
  }
  EXPECT_GT(maxTurn, 5.0f);
  EXPECT_GT(maxScale, 0.1f);
  EXPECT_NEAR(glm::degrees(glm::angle(glm::inverse(start) * n->LocalRotation())), 0.0f, 1e-2f);
  EXPECT_EQ(n->LocalScale(), glm::vec3(2.0f));
}

TEST_F(TweenTest, TwoDimensionalShakeThroughAGetterAndSetter) {
  glm::vec2 anchored(100, 200);
  int writes = 0;
  Shake([&] { return anchored; },
        [&](glm::vec2 p) {
          anchored = p;
          ++writes;
        },
        0.5f, glm::vec2(50.0f), 10, 90.0f, true);
  float largest = 0.0f;
  for (int i = 0; i < 30; ++i) {
    engine->Frame(1.0f / 60.0f);
    largest = std::max(largest, glm::distance(anchored, glm::vec2(100, 200)));
  }
  EXPECT_GT(largest, 10.0f);
  // Each axis may reach 50, so the furthest corner lies 50 * sqrt(2) away, about 70.7.
  EXPECT_LE(largest, 50.0f * std::sqrt(2.0f) + kTol);
  EXPECT_EQ(anchored, glm::vec2(100, 200));
  // 0.5 s at 60 frames a second is 30 frames with one write each, so restoring the start is the
  // last frame's own write and not an extra one.
  EXPECT_EQ(writes, 30);
}

struct PunchCase {
  float elasticity;
  bool goesPastStart;
};

TEST_F(TweenTest, PunchPushesThenSwingsBackToTheStart) {
  const PunchCase cases[] = {{1.0f, true}, {0.0f, false}};
  for (const PunchCase& c : cases) {
    SCOPED_TRACE(c.elasticity);
    Node* n = MakeNode();
    n->SetLocalPosition({1, 1, 1});
    const glm::vec3 push(0, 0, 2);
    DOPunchPosition(n, push, 1.0f, 5, c.elasticity);
    auto s = Samples(n, 120, 1.0f / 120.0f);
    float furthest = 0.0f, mostBehind = 0.0f;
    for (auto& p : s) {
      // Distance along the push: positive on the pushed side, negative once the node swings behind
      // the start.
      const float along = glm::dot(p - glm::vec3(1), glm::normalize(push));
      furthest = std::max(furthest, along);
      mostBehind = std::min(mostBehind, along);
      EXPECT_NEAR(p.x, 1.0f, kTol);  // only along the push
    }
    EXPECT_GT(glm::dot(s[5] - glm::vec3(1), push), 0.0f);  // first goes the way it was pushed
    EXPECT_NEAR(furthest, 2.0f, 0.05f);
    // Elasticity 1 must swing more than 0.1 behind the start, and elasticity 0 must not.
    EXPECT_EQ(mostBehind < -0.1f, c.goesPastStart);
    EXPECT_EQ(n->LocalPosition(), glm::vec3(1, 1, 1));
  }
}

TEST_F(TweenTest, ScaleAndRotationPunchesSettleOnTheStart) {
  Node* n = MakeNode();
  n->SetLocalScale(glm::vec3(1.5f));
  DOPunchScale(n, glm::vec3(0.15f), 0.3f);
  DOPunchRotation(n, {0, 0, 20}, 0.3f, 10, 0.5f);
  // The punches last 0.3 s, which is 18 frames: two here, while the node is still well away from
  // the start, and the other 16 below to finish.
  RunFrames(2, 1.0f / 60.0f);  // on the way out
  EXPECT_GT(n->LocalScale().x, 1.55f);
  EXPECT_GT(glm::degrees(glm::angle(n->LocalRotation())), 5.0f);
  RunFrames(16, 1.0f / 60.0f);
  EXPECT_EQ(n->LocalScale(), glm::vec3(1.5f));
  EXPECT_NEAR(glm::degrees(glm::angle(n->LocalRotation())), 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ib
