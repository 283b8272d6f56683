// Tweens over time: easing, loops, delays, relative and from values, real-time updates,
// pausing, killing and completing, and their place in the frame.

#include <optional>
#include <string>
#include <vector>

#include "TweenFixture.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

using test::TweenTest;

// Starts tweens on nodes and plain values, moves time on frame by frame and compares what was
// written, which callbacks ran and whether the handle still counts as active. One Step is a frame
// of 0.125 s, so Step(8) is one second and Step(2) a quarter of a one-second tween. That length is
// a binary fraction and adds up without rounding, which lets many end values be compared exactly
// while points on the way get this tolerance. The last two tests build an Engine of their own
// instead of using the fixture.
constexpr float kTol = 1e-4f;

// Expected x after 0.25, 0.5 and 0.75 s of a one-second move from 0 to 10, so a value is ten times
// the eased fraction.
struct EasedCase {
  std::optional<Ease> ease;  // none: the default easing
  float at25, at50, at75;
};

TEST_F(TweenTest, EasedValuesAtKnownTimes) {
  // InQuad at a quarter gives 0.25 * 0.25 = 0.0625 of... the square of the time, so 10 * 0.0625 =
  // 0.625. OutQuad mirrors it: 1 - 0.75 * 0.75 = 0.4375, so 4.375. InOutCubic gives 4 * 0.25^3 =
  // 0.0625, again 0.625.
  const EasedCase cases[] = {
      {Ease::Linear, 2.5f, 5.0f, 7.5f},
      {Ease::InQuad, 0.625f, 2.5f, 5.625f},
      {Ease::OutQuad, 4.375f, 7.5f, 9.375f},
      {std::nullopt, 4.375f, 7.5f, 9.375f},  // OutQuad unless told otherwise
      {Ease::InOutCubic, 0.625f, 5.0f, 9.375f},
      {Ease::OutBounce, 4.7265625f, 7.65625f, 9.7265625f},
  };
  for (const EasedCase& c : cases) {
    SCOPED_TRACE(c.ease ? EnumName(*c.ease) : "default");
    // A new node for each case starts at x = 0, so no case depends on where the last one ended.
    Node* n = MakeNode();
    Tween t = DOLocalMoveX(n, 10.0f, 1.0f);
    if (c.ease) t.SetEase(*c.ease);
    Step(2);
    EXPECT_NEAR(n->LocalPosition().x, c.at25, kTol);
    Step(2);
    EXPECT_NEAR(n->LocalPosition().x, c.at50, kTol);
    Step(2);
    EXPECT_NEAR(n->LocalPosition().x, c.at75, kTol);
    EXPECT_TRUE(t.IsActive());
    Step(2);
    EXPECT_EQ(n->LocalPosition().x, 10.0f);  // exactly on the end
    // The handle goes inactive in the very frame that writes the end value, with no extra frame
    // needed.
    EXPECT_FALSE(t.IsActive());
  }
}

TEST_F(TweenTest, CurveEasingFollowsTheKeyPoints) {
  Node* n = MakeNode();
  // Overshoots to 12 at 0.75 of the time and settles on 10.
  DOLocalMoveX(n, 10.0f, 1.0f).SetEase(EaseCurve({{0, 0}, {0.75f, 1.2f}, {1, 1}}, CurveMode::Linear));
  // Half the time is two thirds of the way to the second key: 0.5 / 0.75 * 1.2 = 0.8, so x is 8.
  Step(4);
  EXPECT_NEAR(n->LocalPosition().x, 8.0f, kTol);
  // The curve's value is not clamped to 1: 1.2 times the distance of 10 puts the node at 12,
  // beyond its end value.
  Step(2);
  EXPECT_NEAR(n->LocalPosition().x, 12.0f, kTol);
  Step(2);
  EXPECT_NEAR(n->LocalPosition().x, 10.0f, kTol);
}

TEST_F(TweenTest, NodeTweensWriteTheRightPartOfTheTransform) {
  Node* parent = MakeNode("Parent");
  parent->SetLocalPosition({10, 0, 0});
  Node* child = parent->AddChild("Child");
  // The end value is in world space. The child starts at world x = 10 through its parent, so half
  // way is 15 in the world and 5 locally.
  DOMove(child, {20, 4, 0}, 1.0f).SetEase(Ease::Linear);
  Node* scaled = MakeNode("Scaled");
  DOScale(scaled, 3.0f, 1.0f).SetEase(Ease::Linear);
  Node* axes = MakeNode("Axes");
  axes->SetLocalPosition({1, 2, 3});
  // The axis tweens share one node. Each may write its own component alone, or it would undo the
  // other's work; z, which no move touches, must still be 3 afterwards.
  DOLocalMoveX(axes, 5.0f, 1.0f).SetEase(Ease::Linear);
  DOLocalMoveY(axes, 6.0f, 1.0f).SetEase(Ease::Linear);  // both axes tween at once
  DOScaleZ(axes, 4.0f, 1.0f).SetEase(Ease::Linear);
  Step(4);
  EXPECT_NEAR(child->Position().x, 15.0f, kTol);  // world position, through the parent
  EXPECT_NEAR(child->LocalPosition().x, 5.0f, kTol);
  EXPECT_NEAR(scaled->LocalScale().y, 2.0f, kTol);
  EXPECT_NEAR(axes->LocalPosition().x, 3.0f, kTol);
  EXPECT_NEAR(axes->LocalPosition().y, 4.0f, kTol);
  EXPECT_NEAR(axes->LocalPosition().z, 3.0f, kTol);
  // Only z was tweened, from 1 to 4, so half way is 2.5 while x keeps its scale of 1.
  EXPECT_NEAR(axes->LocalScale().z, 2.5f, kTol);
  EXPECT_NEAR(axes->LocalScale().x, 1.0f, kTol);
  Step(4);
  EXPECT_NEAR(glm::distance(child->Position(), glm::vec3(20, 4, 0)), 0.0f, kTol);
  EXPECT_EQ(scaled->LocalScale(), glm::vec3(3.0f));
}

// The turn is judged by where the node's forward axis points after half a second. Both ways round
// to 270 degrees end in the same direction, so only the half-way point tells the modes apart.
struct RotationCase {
  const char* name;
  glm::vec3 euler;
  RotateMode mode;
  glm::vec3 forwardAtHalf;
};

TEST_F(TweenTest, RotationModes) {
  const float h = std::sqrt(0.5f);
  // Fast treats 270 as -90, so half way is -45 degrees and forward is (-h, 0, h). FastBeyond360
  // goes up through 135 degrees, which gives (h, 0, -h).
  const RotationCase cases[] = {
      {"fast takes the short way", {0, 270, 0}, RotateMode::Fast, {-h, 0, h}},
      {"beyond 360 follows the angles", {0, 270, 0}, RotateMode::FastBeyond360, {h, 0, -h}},
      {"a quarter turn", {0, 90, 0}, RotateMode::Fast, {h, 0, h}},
  };
  for (const RotationCase& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = MakeNode();
    DOLocalRotate(n, c.euler, 1.0f, c.mode).SetEase(Ease::Linear);
    Step(4);
    EXPECT_NEAR(glm::distance(n->Forward(), c.forwardAtHalf), 0.0f, 1e-3f);
    Step(4);
    // The end is compared as a direction, because angles that differ by whole turns look different
    // as numbers but are the same rotation.
    glm::vec3 endForward = glm::quat(glm::radians(c.euler)) * glm::vec3(0, 0, 1);
    EXPECT_NEAR(glm::distance(n->Forward(), endForward), 0.0f, 1e-3f);
  }
}

TEST_F(TweenTest, RelativeIncrementalSpinTurnsOneAndAHalfTimes) {
  // The hero's entrance: facing back, then +180 degrees per third of a second, three times.
  Node* hero = MakeNode("Hero");
  hero->SetLocalEulerAngles({0, 180, 0});
  int loops = 0;
  bool done = false;
  // Relative makes 180 an amount to add to the starting yaw, and Incremental lets each loop begin
  // where the last one ended: 180 to 360, 360 to 540, 540 to 720.
  DORotate(hero, {0, 180, 0}, 1.0f / 3.0f, RotateMode::FastBeyond360)
      .SetRelative()
      .SetLoops(3, LoopType::Incremental)
      .SetEase(Ease::Linear)
      .OnStepComplete([&] { ++loops; })
      .OnComplete([&] { done = true; });
  auto yaw = [&] { return glm::vec3(hero->Forward()); };
  // Four of these frames fill one loop of a third of a second. Step's 0.125 s would not land on
  // the loop ends.
  const float dt = 1.0f / 12.0f;
  RunFrames(3, dt);  // 0.25 s: 180 + 135 = 315 degrees
  EXPECT_NEAR(glm::distance(yaw(), glm::vec3(-std::sqrt(0.5f), 0, std::sqrt(0.5f))), 0.0f, 1e-3f);
  RunFrames(3, dt);  // 0.5 s: 450 = 90 degrees
  EXPECT_NEAR(glm::distance(yaw(), glm::vec3(1, 0, 0)), 0.0f, 1e-3f);
  // At 0.5 s one loop end, at a third of a second, has passed and the next, at two thirds, has
  // not.
  EXPECT_EQ(loops, 1);
  RunFrames(6, dt);  // 1 s: 720 = facing forward again
  EXPECT_NEAR(glm::distance(yaw(), glm::vec3(0, 0, 1)), 0.0f, 1e-3f);
  EXPECT_EQ(loops, 3);
  EXPECT_TRUE(done);
}

// Expected x at 1.25 s, at 2.25 s and after all loops, for loops of one second from 0 to 10.
struct LoopCase {
  LoopType type;
  int loops;
  float at125, at225, atEnd;
};

TEST_F(TweenTest, Loops) {
  // At 1.25 s Yoyo is a quarter of the way back, 10 - 2.5 = 7.5, and Incremental a quarter into
  // its second stretch, 10 + 2.5 = 12.5. Cases with two loops have already ended at 2.25 s and
  // show their final value there.
  const LoopCase cases[] = {
      {LoopType::Restart, 3, 2.5f, 2.5f, 10.0f},  {LoopType::Yoyo, 3, 7.5f, 2.5f, 10.0f},
      {LoopType::Yoyo, 2, 7.5f, 0.0f, 0.0f},  // an even number of yoyo loops ends at the start
      {LoopType::Restart, 2, 2.5f, 10.0f, 10.0f}, {LoopType::Incremental, 3, 12.5f, 22.5f, 30.0f},
  };
  for (const LoopCase& c : cases) {
    SCOPED_TRACE(std::string(EnumName(c.type)) + " x" + std::to_string(c.loops));
    Node* n = MakeNode();
    int steps = 0, completes = 0;
    DOLocalMoveX(n, 10.0f, 1.0f)
        .SetEase(Ease::Linear)
        .SetLoops(c.loops, c.type)
        .OnStepComplete([&] { ++steps; })
        .OnComplete([&] { ++completes; });
    // Ten frames are 1.25 s, a quarter into the second loop, so exactly one loop end has been
    // reported.
    Step(10);
    EXPECT_NEAR(n->LocalPosition().x, c.at125, kTol);
    EXPECT_EQ(steps, 1);
    Step(8);
    EXPECT_NEAR(n->LocalPosition().x, c.at225, kTol);
    // These frames run well past the end: with three loops, 18 + 24 = 42 frames against the 24
    // needed. A tween that kept going would raise the counts checked below.
    Step(8 * c.loops);
    EXPECT_NEAR(n->LocalPosition().x, c.atEnd, kTol);
    // The last loop reports its step as well as the completion, so the steps equal the number of
    // loops.
    EXPECT_EQ(steps, c.loops);
    EXPECT_EQ(completes, 1);
  }
}

TEST_F(TweenTest, EndlessLoopsRunUntilStoppedAndCompleteAtALoopEnd) {
  Node* yoyo = MakeNode("Yoyo");
  Node* restart = MakeNode("Restart");
  Tween a = DOLocalMoveX(yoyo, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1, LoopType::Yoyo);
  Tween b = DOLocalMoveX(restart, 10.0f, 1.0f).SetEase(Ease::Linear).SetLoops(-1);
  // An endless tween has no total length and reports -1.
  EXPECT_FLOAT_EQ(a.Duration(), -1.0f);
  Step(8 * 20 + 4);  // 20.5 s
  EXPECT_TRUE(a.IsActive());
  // Twenty loops are done and the next is an outward one, so Yoyo and Restart both stand half way
  // at 5.
  EXPECT_NEAR(yoyo->LocalPosition().x, 5.0f, kTol);
  EXPECT_NEAR(restart->LocalPosition().x, 5.0f, kTol);
  bool completed = false;
  // A callback can be added while the tween runs. An endless tween does not complete by itself, so
  // this one waits for the call below.
  a.OnComplete([&] { completed = true; });
  a.Complete();  // on its way out: finishes the way back too
  b.Complete();
  EXPECT_TRUE(completed);
  EXPECT_FALSE(a.IsActive());
  EXPECT_EQ(yoyo->LocalPosition().x, 0.0f);
  EXPECT_EQ(restart->LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, DelayWaitsAndStartValueIsReadWhenTheTweenStarts) {
  Node* n = MakeNode();
  bool started = false;
  // The start is read when the delay ends, not when the tween is made. Reading it here would make
  // the node jump from 6 back towards 0.
  DOLocalMoveX(n, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.5f).OnStart([&] { started = true; });
  Step(2);
  EXPECT_FALSE(started);
  EXPECT_EQ(n->LocalPosition().x, 0.0f);
  n->SetLocalPosition({6, 0, 0});  // moved by someone else while waiting
  // These two frames use up the rest of the delay exactly. The tween starts, but no time is left
  // to move it, so x is still 6.
  Step(2);
  EXPECT_TRUE(started);
  EXPECT_NEAR(n->LocalPosition().x, 6.0f, kTol);
  Step(4);
  // Half way from 6 to 10 is 8.
  EXPECT_NEAR(n->LocalPosition().x, 8.0f, kTol);
  Step(4);
  EXPECT_EQ(n->LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, DelayLongerThanAFrameCarriesTheRest) {
  Node* n = MakeNode();
  // The delay is half a frame. The other 0.0625 s must go into the movement, 10 * 0.0625 = 0.625,
  // or short delays would be rounded up to whole frames.
  DOLocalMoveX(n, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.0625f);
  Step(1);  // half of this frame was the delay
  EXPECT_NEAR(n->LocalPosition().x, 0.625f, kTol);
}

TEST_F(TweenTest, RelativeEndValuesAddToTheStart) {
  Node* n = MakeNode();
  n->SetLocalPosition({2, 0, 0});
  n->SetLocalScale(glm::vec3(2.0f));
  // Only the ends are checked, so the easing does not matter: 2 + 3 = 5 for the position and 2 +
  // 0.15 = 2.15 for the scale.
  DOLocalMoveX(n, 3.0f, 1.0f).SetRelative();
  DOScale(n, glm::vec3(0.15f), 1.0f).SetRelative();
  Step(8);
  EXPECT_NEAR(n->LocalPosition().x, 5.0f, kTol);
  EXPECT_NEAR(n->LocalScale().x, 2.15f, kTol);
}

TEST_F(TweenTest, FromTweensJumpToTheGivenValueAtOnce) {
  Node* grow = MakeNode("Grow");
  grow->SetLocalScale(glm::vec3(2.0f));
  // From turns the tween round: the given 0 becomes the start, and the present scale of 2 is the
  // end it returns to.
  DOScale(grow, 0.0f, 1.0f).From().SetEase(Ease::Linear).SetDelay(0.25f);
  EXPECT_EQ(grow->LocalScale(), glm::vec3(0.0f));  // before any frame: no flash at full size
  Node* turn = MakeNode("Turn");
  DOLocalRotate(turn, {0, 90, 0}, 1.0f).From();
  EXPECT_NEAR(glm::distance(turn->Forward(), glm::vec3(1, 0, 0)), 0.0f, 1e-4f);
  Node* back = MakeNode("Back");
  back->SetLocalPosition({2, 0, 0});
  // With true the given value is an offset from the present one, so the node jumps to 2 + 5 = 7
  // and moves back to 2.
  DOLocalMoveX(back, 5.0f, 1.0f).SetEase(Ease::Linear).From(true);
  EXPECT_FLOAT_EQ(back->LocalPosition().x, 7.0f);
  Step(2);
  EXPECT_EQ(grow->LocalScale(), glm::vec3(0.0f));  // still waiting
  // A quarter of the way from 7 to 2 is 7 - 1.25 = 5.75.
  EXPECT_NEAR(back->LocalPosition().x, 5.75f, kTol);
  Step(4);
  // Of the 0.75 s so far, 0.25 s was delay, so the growth is half done.
  EXPECT_NEAR(grow->LocalScale().x, 1.0f, kTol);
  Step(4);
  EXPECT_EQ(grow->LocalScale(), glm::vec3(2.0f));
  EXPECT_EQ(back->LocalPosition().x, 2.0f);
  EXPECT_NEAR(glm::distance(turn->Forward(), glm::vec3(0, 0, 1)), 0.0f, 1e-4f);
}

TEST_F(TweenTest, RealTimeTweensRunWhileGameTimeIsStopped) {
  Node* scaled = MakeNode("Scaled");
  Node* real = MakeNode("Real");
  DOLocalMoveX(scaled, 10.0f, 1.0f);
  // SetUpdate(true) makes this tween follow real time, so the time scale of 0 below stops the
  // other one but not this.
  Tween t = DOLocalMoveX(real, 10.0f, 1.0f).SetEase(Ease::Linear).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Step(4);
  EXPECT_EQ(scaled->LocalPosition().x, 0.0f);
  EXPECT_NEAR(real->LocalPosition().x, 5.0f, kTol);
  Step(4);
  EXPECT_EQ(real->LocalPosition().x, 10.0f);
  EXPECT_FALSE(t.IsActive());
  Time::SetTimeScale(0.5f);
  Step(8);  // half speed: half way
  // Eight frames at half speed are 0.5 s of game time. This tween keeps the default OutQuad, so x
  // is 10 * (1 - 0.5 * 0.5) = 7.5 rather than 5.
  EXPECT_NEAR(scaled->LocalPosition().x, 7.5f, kTol);
}

TEST_F(TweenTest, PauseHoldsTheTweenAndItsDelay) {
  Node* n = MakeNode();
  Tween t = DOLocalMoveX(n, 10.0f, 1.0f).SetEase(Ease::Linear).SetDelay(0.25f);
  t.Pause();
  EXPECT_TRUE(t.IsActive());
  EXPECT_FALSE(t.IsPlaying());
  // A second of pause must not count towards the delay, or the tween would be far along when it is
  // played again.
  Step(8);
  EXPECT_EQ(n->LocalPosition().x, 0.0f);
  t.Play();
  EXPECT_TRUE(t.IsPlaying());
  // Six frames are 0.75 s; less the untouched delay of 0.25 s, half a second of movement remains.
  Step(6);
  EXPECT_NEAR(n->LocalPosition().x, 5.0f, kTol);
  // DOPause and DOPlay work on the node's tweens and return how many they affected.
  EXPECT_EQ(DOPause(n), 1);
  Step(4);
  EXPECT_NEAR(n->LocalPosition().x, 5.0f, kTol);
  EXPECT_EQ(DOPlay(n), 1);
  Step(4);
  EXPECT_EQ(n->LocalPosition().x, 10.0f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  // The trace holds the callbacks in the order they ran. Completion comes before the kill, and a
  // plain kill reports no completion.
  struct Case {
    const char* name;
    bool complete;
    float x;
    std::vector<std::string> trace;
  };
  const Case cases[] = {
      {"kill stops where it is", false, 2.5f, {"kill"}},
      {"kill with completion ends on the end value", true, 10.0f, {"complete", "kill"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = MakeNode();
    std::vector<std::string> trace;
    Tween t = DOLocalMoveX(n, 10.0f, 1.0f)
                  .SetEase(Ease::Linear)
                  .OnComplete([&] { trace.push_back("complete"); })
                  .OnKill([&] { trace.push_back("kill"); });
    Step(2);
    t.Kill(c.complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_NEAR(n->LocalPosition().x, c.x, kTol);
    Step(4);
    EXPECT_NEAR(n->LocalPosition().x, c.x, kTol);
    t.Kill(true);  // an ended tween ignores everything
    t.Complete();
    EXPECT_EQ(trace, c.trace);
  }
}

TEST_F(TweenTest, CompleteRunsTheCallbacksOfAnUnstartedTween) {
  Node* n = MakeNode();
  std::vector<std::string> trace;
  Tween t =
      DOLocalMoveX(n, 10.0f, 1.0f).SetDelay(5.0f).OnStart([&] { trace.push_back("start"); }).OnComplete([&] {
        trace.push_back("complete");
      });
  // Completing skips the five seconds of delay but still runs the start callback first, so code
  // that prepares in OnStart can rely on it before OnComplete.
  t.Complete();
  EXPECT_EQ(n->LocalPosition().x, 10.0f);
  EXPECT_EQ(trace, (std::vector<std::string>{"start", "complete"}));
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
  Node* n = MakeNode();
  Tween old = DOLocalMoveX(n, 10.0f, 1.0f);
  old.Kill();
  Step();  // the slot is free again
  Tween fresh = DOLocalMoveY(n, 10.0f, 1.0f);
  // Without a shared slot the calls below would prove nothing, since the old handle could not
  // reach the new tween anyway.
  EXPECT_EQ(fresh.slot(), old.slot());
  old.Kill();
  old.Complete();
  old.Pause();
  EXPECT_FALSE(old.IsActive());
  EXPECT_TRUE(fresh.IsPlaying());
  Step(8);
  EXPECT_EQ(n->LocalPosition().y, 10.0f);
}

TEST_F(TweenTest, KillAllOfATargetOrAnId) {
  Node* a = MakeNode("A");
  Node* b = MakeNode("B");
  int completes = 0;
  DOLocalMoveX(a, 10.0f, 1.0f).OnComplete([&] { ++completes; });
  DOScale(a, 2.0f, 1.0f).OnComplete([&] { ++completes; });
  Tween other = DOLocalMoveX(b, 10.0f, 1.0f);
  int group = 0;
  // The address of a local variable serves as the id, which sets this tween apart from the other
  // one on the same node.
  DOLocalMoveY(b, 10.0f, 1.0f).SetId(&group);
  Step(2);
  EXPECT_TRUE(IsTweening(a));
  // Both tweens of A are counted. Without the completion argument they stop where they are, so no
  // completion callback runs.
  EXPECT_EQ(DOKill(a), 2);
  EXPECT_FALSE(IsTweening(a));
  EXPECT_EQ(completes, 0);
  EXPECT_TRUE(other.IsActive());
  // Killing by id with completion puts y on its end value and leaves B's other tween running.
  EXPECT_EQ(DOKill(static_cast<const void*>(&group), true), 1);
  EXPECT_EQ(b->LocalPosition().y, 10.0f);
  EXPECT_TRUE(other.IsActive());
  EXPECT_EQ(DOComplete(b), 1);
  EXPECT_EQ(b->LocalPosition().x, 10.0f);
  EXPECT_EQ(tweens->ActiveCount(), 0u);
}

TEST_F(TweenTest, ATweenEndsQuietlyWithItsTarget) {
  Node* n = MakeNode();
  int writes = 0, callbacks = 0;
  float value = 0.0f;
  // The tween writes a plain float, but the node passed last ties its life to that node.
  Tween t = To([&] { return value; },
               [&](float v) {
                 value = v;
                 ++writes;
               },
               1.0f, 1.0f, n)
                .OnComplete([&] { ++callbacks; })
                .OnKill([&] { ++callbacks; });
  Tween move = DOLocalMoveX(n, 10.0f, 1.0f).OnKill([&] { ++callbacks; });
  Step(2);
  EXPECT_EQ(writes, 2);
  Destroy(n);  // gone at the end of this frame
  Step();
  // The count is taken after the frame in which the node goes, because the tween may still write
  // during that frame.
  const int writesAtDeath = writes;
  Step(10);
  EXPECT_EQ(writes, writesAtDeath);
  // When a target goes, neither completion nor kill callbacks run, on the value tween or on the
  // move.
  EXPECT_EQ(callbacks, 0);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(move.IsActive());
  EXPECT_EQ(tweens->ActiveCount(), 0u);
  t.Kill(true);  // must not touch the destroyed node
}

TEST_F(TweenTest, TargetDestroyedByACallbackMidFrameIsNotTouched) {
  // The first tween's callback tears the second tween's node down at once; the second tween
  // comes later in the same pass and must leave it alone (the sanitiser would catch a write).
  Node* victim = MakeNode("Victim");
  Node* killer = MakeNode("Killer");
  // This tween has to be made before the victim's, because older tweens run first and the victim
  // must be gone when its own turn comes.
  DOLocalMoveX(killer, 1.0f, 1.0f).OnUpdate([&] {
    if (victim) engine->DestroyImmediate(victim);
    // Cleared so that the second frame does not destroy the node again.
    victim = nullptr;
  });
  Tween t = DOLocalMoveX(victim, 1.0f, 1.0f);
  // And a node destroyed by its own tween's start callback, before the first write.
  Node* self = MakeNode("Self");
  DOScale(self, 2.0f, 1.0f).OnStart([&] { engine->DestroyImmediate(self); });
  Step(2);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweens) {
  Node* n = MakeNode();
  std::vector<std::string> trace;
  // A chain: each step starts from where the last one ended.
  DOLocalMoveX(n, 4.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] {
    trace.push_back("first done");
    DOLocalMoveX(n, 8.0f, 0.25f).SetEase(Ease::Linear).OnComplete([&] { trace.push_back("second done"); });
  });
  // A tween that kills itself half way: no completion, but its kill callback.
  Node* m = MakeNode("M");
  // Declared before it is assigned so that the update callback can hold a reference to the handle
  // and kill its own tween through it.
  Tween self;
  self = DOLocalMoveX(m, 10.0f, 1.0f)
             .SetEase(Ease::Linear)
             .OnUpdate([&] {
               if (m->LocalPosition().x >= 5.0f) self.Kill();
             })
             .OnComplete([&] { trace.push_back("self complete"); })
             .OnKill([&] { trace.push_back("self kill"); });
  // A tween that completes all tweens of its own node from its own update.
  Node* k = MakeNode("K");
  // The first update completes both of K's tweens, including the scale tween whose turn has not
  // come yet in this frame.
  DOLocalMoveX(k, 10.0f, 1.0f).OnUpdate([&] { DOKill(k, true); }).OnComplete([&] {
    trace.push_back("k complete");
  });
  DOScale(k, 3.0f, 1.0f);
  Step(2);
  EXPECT_EQ(n->LocalPosition().x, 4.0f);  // the new tween moves from the next frame on
  EXPECT_EQ(k->LocalPosition().x, 10.0f);
  EXPECT_EQ(k->LocalScale(), glm::vec3(3.0f));
  // One frame is half of the second tween's 0.25 s, half way from 4 to 8.
  Step(1);
  EXPECT_NEAR(n->LocalPosition().x, 6.0f, kTol);
  Step(3);
  EXPECT_NEAR(m->LocalPosition().x, 5.0f, kTol);
  // The killed tween would have moved on in these frames; x = 5 shows that it stayed where the
  // kill left it.
  Step(4);
  EXPECT_NEAR(m->LocalPosition().x, 5.0f, kTol);
  EXPECT_EQ(n->LocalPosition().x, 8.0f);
  // Both end in the same frame; the older tween runs first.
  EXPECT_EQ(trace, (std::vector<std::string>{"k complete", "first done", "self kill", "second done"}));
}

TEST_F(TweenTest, ManyTweensMadeInsideACallback) {
  // Enough new tweens to make the pool grow while a callback of an older one is running.
  std::vector<Node*> coins;
  for (int i = 0; i < 300; ++i) coins.push_back(MakeNode("Coin"));
  Node* n = MakeNode();
  int arrived = 0;
  // The tween lasts a single frame, so the first Step runs this callback.
  DOLocalMoveX(n, 1.0f, 0.125f).OnComplete([&] {
    for (Node* c : coins) DOLocalMoveY(c, 5.0f, 0.25f).OnComplete([&] { ++arrived; });
    n->SetLocalPosition({-1, 0, 0});  // the finished tween no longer writes
  });
  Step(1);
  // The finished tween is no longer counted, and the 300 new ones have not used any time yet.
  EXPECT_EQ(tweens->ActiveCount(), 300u);
  Step(2);
  EXPECT_EQ(arrived, 300);
  EXPECT_EQ(n->LocalPosition().x, -1.0f);
  for (Node* c : coins) EXPECT_EQ(c->LocalPosition().y, 5.0f);
}

TEST_F(TweenTest, ValueTweensOfEveryShape) {
  float f = 0.0f;
  glm::vec2 v2(0.0f);
  glm::vec4 colour(1, 0, 0, 1);
  glm::quat q(1, 0, 0, 0);
  // To reads the start through the first function and writes through the second; the same call
  // works for floats, vectors and quaternions.
  To([&] { return f; }, [&](float x) { f = x; }, 1.0f, 1.0f).SetEase(Ease::Linear);
  To([&] { return v2; }, [&](glm::vec2 x) { v2 = x; }, glm::vec2(2, 4), 1.0f).SetEase(Ease::Linear);
  To([&] { return colour; }, [&](glm::vec4 x) { colour = x; }, glm::vec4(0, 0, 1, 0), 1.0f)
      .SetEase(Ease::Linear);
  To([&] { return q; }, [&](glm::quat x) { q = x; }, glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0)),
     1.0f)
      .SetEase(Ease::Linear);
  Step(4);
  EXPECT_NEAR(f, 0.5f, kTol);
  EXPECT_NEAR(v2.y, 2.0f, kTol);
  EXPECT_NEAR(glm::distance(colour, glm::vec4(0.5f, 0, 0.5f, 0.5f)), 0.0f, kTol);
  // The quaternion turns at an even rate, so half the time gives half of the 90 degrees.
  EXPECT_NEAR(glm::degrees(glm::angle(q)), 45.0f, 1e-2f);
  Step(4);
  EXPECT_EQ(colour, glm::vec4(0, 0, 1, 0));
}

TEST_F(TweenTest, DelayedCallRunsOnceAfterItsTime) {
  int calls = 0;
  DelayedCall(0.5f, [&] { ++calls; });
  // Adding 100 makes a wrongly run call stand out from a repeated call of the other one.
  Tween off = DelayedCall(0.5f, [&] { calls += 100; });
  Step(3);
  EXPECT_EQ(calls, 0);
  // Killed one frame before both calls are due, at 0.375 s of 0.5 s.
  off.Kill();
  Step(1);
  EXPECT_EQ(calls, 1);
  Step(8);
  EXPECT_EQ(calls, 1);
}

// Notes the node's x once in Update and once in LateUpdate for each frame, so the two lists show
// on which side of them the tween wrote.
class FrameProbe : public Component {
  IB_COMPONENT(FrameProbe)
 public:
  std::vector<float> inUpdate, inLateUpdate;
  void Update() override { inUpdate.push_back(node()->LocalPosition().x); }
  void LateUpdate() override { inLateUpdate.push_back(node()->LocalPosition().x); }
};
IB_REGISTER_COMPONENT(FrameProbe);

TEST_F(TweenTest, TweensMoveBetweenUpdateAndLateUpdate) {
  Node* n = MakeNode();
  auto* probe = n->AddComponent<FrameProbe>();
  DOLocalMoveX(n, 8.0f, 1.0f).SetEase(Ease::Linear);
  Step(2);
  ASSERT_EQ(probe->inLateUpdate.size(), 2u);
  // The tween moves 1 unit per frame. In the second frame Update still sees the first frame's 1,
  // and LateUpdate already sees 2.
  EXPECT_EQ(probe->inUpdate[1], 1.0f);
  EXPECT_EQ(probe->inLateUpdate[1], 2.0f);
}

TEST_F(TweenTest, MissingNodeIsLoggedAndSkipped) {
  // The settings are chained onto a tween that was never made, so they must do nothing on an
  // inactive handle.
  Tween t = DOMove(nullptr, {1, 1, 1}, 1.0f).SetEase(Ease::Linear).OnComplete([] {});
  EXPECT_FALSE(t.IsActive());
  EXPECT_TRUE(log.Has("Tween skipped: its target is missing"));
  Step(2);
}

TEST(TweenWithoutSystemTest, TweensAreSkippedWithAWarning) {
  LogCapture log;
  Log::SetQuiet(true);
  Engine engine;
  Node* n = engine.CreateNode("N");
  Tween t = DOMove(n, {1, 0, 0}, 0.5f).SetEase(Ease::OutBack).SetLoops(2, LoopType::Yoyo).OnComplete([] {});
  // A sequence built from an inactive tween must be harmless too, and is itself inactive.
  TweenSequence s = DOSequence().Append(t).AppendInterval(1.0f);
  t.Kill(true);
  EXPECT_FALSE(t.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(DOKill(n), 0);
  EXPECT_TRUE(log.Has("Tween skipped: no tween system is running"));
  // One second of frames, twice the 0.5 s asked for, so any movement would have shown.
  for (int i = 0; i < 60; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(n->Position(), glm::vec3(0.0f));
}

TEST(TweenPluginTest, ThePlugInInstallsTheTweenSystem) {
  Engine engine;
  InstallPlugins(engine, RunOptions{});
  ASSERT_NE(engine.GetSystem<TweenSystem>(), nullptr);
  EXPECT_EQ(TweenSystem::Current(), engine.GetSystem<TweenSystem>());
  Node* n = engine.CreateNode("N");
  DOLocalMoveX(n, 1.0f, 0.5f);
  // Thirty frames of 1/60 s cover the tween's half second.
  for (int i = 0; i < 30; ++i) engine.Frame(1.0f / 60.0f);
  EXPECT_EQ(n->LocalPosition().x, 1.0f);
}

}  // namespace
}  // namespace ib
