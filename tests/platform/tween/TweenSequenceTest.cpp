// Sequences: tweens and calls on one timeline, looping and ending as one tween.

#include <string>
#include <vector>

#include "TweenFixture.h"

namespace ib {
namespace {

using test::TweenTest;

constexpr float kTol = 1e-4f;

class SequenceTest : public TweenTest {
 protected:
  // Writes what happened with the time in eighths of a second ("a+@1").
  std::function<void()> Mark(const std::string& what) {
    // The time is read when the mark fires, not when it is made. Adding 0.5 before the cast rounds
    // to the nearest eighth, so 0.375 s gives 3 even if the clock is a hair short.
    return [this, what] {
      trace.push_back(what + "@" + std::to_string(static_cast<int>(Time::time() * 8 + 0.5)));
    };
  }
  // The ease is linear so that the position tells how much of the tween has played; start and
  // completion leave name+ and name- in the trace.
  Tween Move(Node* n, float x, float duration, const std::string& name) {
    return DOLocalMoveX(n, x, duration)
        .SetEase(Ease::Linear)
        .OnStart(Mark(name + "+"))
        .OnComplete(Mark(name + "-"));
  }
  std::vector<std::string> trace;
};

TEST_F(SequenceTest, AppendJoinInsertAndCallbacksPlayInTimelineOrder) {
  Node* a = MakeNode("A");
  Node* b = MakeNode("B");
  Node* c = MakeNode("C");
  Node* d = MakeNode("D");
  TweenSequence s = DOSequence();
  // The timeline: a runs from 0 to 0.5 s with b joined at its start, c follows until 1, d is
  // placed at 0.25, cb1 sits at 1 and cb2 at 1.5 after the gap. Inserting d does not move the end,
  // since d finishes at 0.5.
  s.Append(Move(a, 1, 0.5f, "a"))
      .Join(Move(b, 1, 0.25f, "b"))
      .Append(Move(c, 1, 0.5f, "c"))
      .Insert(0.25f, Move(d, 1, 0.25f, "d"))
      .AppendCallback(Mark("cb1"))
      .AppendInterval(0.5f)
      .AppendCallback(Mark("cb2"))
      .InsertCallback(0.0f, Mark("cb0"))
      .OnComplete(Mark("done"));
  EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
  Step(6);
  EXPECT_NEAR(c->LocalPosition().x, 0.5f, kTol);
  EXPECT_EQ(a->LocalPosition().x, 1.0f);
  Step(6);
  // Entries fire in the frame that reaches them, so those at time 0 show @1. Within one frame,
  // what ends comes before what begins: b- before d+, a- and d- before c+.
  EXPECT_EQ(trace, (std::vector<std::string>{"a+@1", "b+@1", "cb0@1", "b-@2", "d+@2", "a-@4", "d-@4", "c+@4",
                                             "c-@8", "cb1@8", "cb2@12", "done@12"}));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, EachStepStartsWhereTheLastEnded) {
  // A heartbeat: up, a little down, up, and back to rest, twice.
  Node* n = MakeNode();
  TweenSequence s = DOSequence(n);
  // Each tween takes its start value when its turn comes, not when it is appended; otherwise all
  // four would set out from 1. After three steps the second is half way from 1.2 to 1.1, so 1.15.
  for (float size : {1.2f, 1.1f, 1.2f, 1.0f}) s.Append(DOScale(n, size, 0.25f).SetEase(Ease::Linear));
  s.SetLoops(2);
  Step(3);
  EXPECT_NEAR(n->LocalScale().x, 1.15f, kTol);
  Step(5);
  EXPECT_NEAR(n->LocalScale().x, 1.0f, kTol);
  Step(1);  // second beat starts from rest again
  EXPECT_NEAR(n->LocalScale().x, 1.1f, kTol);
  Step(7);
  EXPECT_EQ(n->LocalScale(), glm::vec3(1.0f));
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, RestartLoopsRewindAndRunCallbacksEveryLoop) {
  Node* n = MakeNode();
  int loops = 0;
  TweenSequence s = DOSequence();
  s.AppendCallback(Mark("begin"))
      .Append(DOLocalMoveX(n, 8, 0.5f).SetEase(Ease::Linear))
      .AppendCallback(Mark("end"))
      .SetLoops(2)
      .OnStepComplete([&] { ++loops; });
  // One loop lasts 0.5 s, so six steps are one and a half loops and x is half way to 8 again.
  Step(6);
  EXPECT_NEAR(n->LocalPosition().x, 4.0f, kTol);
  Step(2);
  EXPECT_EQ(n->LocalPosition().x, 8.0f);
  // The second loop begins in the frame the first one ends.
  EXPECT_EQ(trace, (std::vector<std::string>{"begin@1", "end@4", "begin@4", "end@8"}));
  EXPECT_EQ(loops, 2);
}

TEST_F(SequenceTest, YoyoLoopsPlayTheTimelineBackwards) {
  Node* n = MakeNode();
  TweenSequence s = DOSequence();
  s.Append(DOLocalMoveX(n, 8, 1.0f).SetEase(Ease::Linear))
      .InsertCallback(0.5f, Mark("half"))
      .AppendCallback(Mark("end"))
      .SetLoops(2, LoopType::Yoyo)
      .OnComplete(Mark("done"));
  Step(10);
  EXPECT_NEAR(n->LocalPosition().x, 6.0f, kTol);  // on the way back
  Step(6);
  EXPECT_EQ(n->LocalPosition().x, 0.0f);
  // On the way back half fires a second time, at 12, but end sits on the turning point and fires
  // once.
  EXPECT_EQ(trace, (std::vector<std::string>{"half@4", "end@8", "half@12", "done@16"}));
}

TEST_F(SequenceTest, ASequenceInsideASequence) {
  Node* n = MakeNode();
  TweenSequence inner = DOSequence();
  inner.Append(DOLocalMoveX(n, 1, 0.25f).SetEase(Ease::Linear))
      .Append(DOLocalMoveY(n, 1, 0.25f).SetEase(Ease::Linear));
  TweenSequence outer = DOSequence();
  // One pass is a gap until 0.25 s, x until 0.5, y until 0.75 and then after, six steps in all.
  // Step 8 is therefore back at 0.5, where y is 0 and x still 1.
  outer.AppendInterval(0.25f).Append(inner).AppendCallback(Mark("after")).SetLoops(2, LoopType::Yoyo);
  Step(2);
  EXPECT_EQ(n->LocalPosition(), glm::vec3(0.0f));
  Step(1);
  EXPECT_NEAR(n->LocalPosition().x, 0.5f, kTol);
  Step(2);
  EXPECT_NEAR(n->LocalPosition().y, 0.5f, kTol);
  Step(1);
  EXPECT_EQ(n->LocalPosition(), glm::vec3(1, 1, 0));
  Step(2);  // back half of the inner sequence
  EXPECT_EQ(n->LocalPosition().x, 1.0f);
  EXPECT_NEAR(n->LocalPosition().y, 0.0f, kTol);
  Step(6);
  EXPECT_EQ(n->LocalPosition(), glm::vec3(0.0f));
  EXPECT_EQ(trace, (std::vector<std::string>{"after@6"}));
  EXPECT_FALSE(outer.IsActive());
}

TEST_F(SequenceTest, ALongFramePassesEveryEntryInOrder) {
  Node* a = MakeNode("A");
  Node* b = MakeNode("B");
  TweenSequence s = DOSequence();
  s.Append(DOLocalMoveX(a, 3, 0.05f))
      .AppendCallback([&] { trace.push_back("one"); })
      .Append(DOLocalMoveX(b, 4, 0.05f))
      .AppendCallback([&] { trace.push_back("two"); })
      .Append(DOLocalMoveX(a, 5, 0.05f))
      .OnComplete([&] { trace.push_back("done"); });
  // 0.3 s is longer than the whole 0.15 s timeline. a ends at 5 only if its second move is applied
  // after its first.
  engine->Frame(0.3f);
  EXPECT_EQ(trace, (std::vector<std::string>{"one", "two", "done"}));
  EXPECT_EQ(a->LocalPosition().x, 5.0f);
  EXPECT_EQ(b->LocalPosition().x, 4.0f);
}

TEST_F(SequenceTest, KillStopsTheTimelineAndCompletionRunsItToTheEnd) {
  for (bool complete : {false, true}) {
    SCOPED_TRACE(complete);
    trace.clear();
    Node* a = MakeNode("A");
    Node* b = MakeNode("B");
    TweenSequence s = DOSequence();
    s.Append(DOLocalMoveX(a, 1, 0.5f))
        .AppendCallback(Mark("cb"))
        .Append(DOLocalMoveX(b, 1, 0.5f))
        .OnComplete(Mark("done"))
        .OnKill(Mark("kill"));
    Step(1);
    // The clock runs on from one pass to the next, so the stamp is computed rather than fixed.
    // Kill is called between frames, so its marks carry this same time.
    const std::string at = "@" + std::to_string(static_cast<int>(Time::time() * 8 + 0.5));
    s.Kill(complete);
    Step(8);
    EXPECT_EQ(a->LocalPosition().x == 1.0f, complete);
    EXPECT_EQ(b->LocalPosition().x == 1.0f, complete);
    // Killing with completion runs the rest of the timeline, callback included, before done and
    // kill; without it only kill fires.
    EXPECT_EQ(trace, complete ? (std::vector<std::string>{"cb" + at, "done" + at, "kill" + at})
                              : (std::vector<std::string>{"kill" + at}));
    EXPECT_EQ(tweens->ActiveCount(), 0u);
  }
}

TEST_F(SequenceTest, TargetsDyingInsideAndAroundASequence) {
  Node* owner = MakeNode("Owner");
  Node* a = MakeNode("A");
  Node* b = MakeNode("B");
  TweenSequence s = DOSequence(owner);
  s.Append(DOLocalMoveX(a, 1, 0.5f).SetEase(Ease::Linear))
      .Join(DOLocalMoveX(b, 1, 1.0f).SetEase(Ease::Linear))
      .OnComplete(Mark("done"));
  Step(2);
  engine->DestroyImmediate(a);  // the others go on
  Step(2);
  EXPECT_NEAR(b->LocalPosition().x, 0.5f, kTol);
  EXPECT_TRUE(s.IsActive());
  Destroy(owner);  // the sequence goes with its owner, without a word
  Step(1);
  // Measured after the frame in which the owner goes, so the check concerns only the frames that
  // follow.
  const float x = b->LocalPosition().x;
  Step(8);
  EXPECT_EQ(b->LocalPosition().x, x);
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(trace.empty());
}

TEST_F(SequenceTest, RefusesTweensItCannotTake) {
  Node* n = MakeNode();
  Tween running = DOLocalMoveX(n, 1, 1.0f);
  Step(1);
  TweenSequence s = DOSequence();
  s.Append(running);
  EXPECT_TRUE(log.Has("Tween sequence: a tween that runs already, or sits in a sequence, cannot join it"));
  Tween taken = DOLocalMoveY(n, 1, 0.5f).SetEase(Ease::Linear);
  s.Append(taken);
  TweenSequence other = DOSequence();
  other.Append(taken);  // already in s
  s.Append(s);
  other.Append(s);
  s.Append(other);  // would hold itself
  EXPECT_TRUE(log.Has("Tween sequence: a sequence cannot hold the sequence it sits in"));
  // Only taken counts; the refused tweens and sequences added no length to s.
  EXPECT_FLOAT_EQ(s.Duration(), 0.5f);
  Step(1);
  s.Append(DOLocalMoveZ(n, 1, 0.5f));
  EXPECT_TRUE(log.Has("Tween sequence: it has started and takes no more tweens"));
  // A tween inside a sequence only answers Kill, which mutes it; the timeline goes on.
  taken.Pause();
  taken.Complete();
  Step(1);
  // Two steps into a 0.5 s move is half way, so Pause and Complete changed nothing.
  EXPECT_NEAR(n->LocalPosition().y, 0.5f, kTol);
  taken.Kill();
  Step(1);
  EXPECT_NEAR(n->LocalPosition().y, 0.5f, kTol);
  EXPECT_TRUE(s.IsActive());
  Step(2);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(SequenceTest, DelayPauseAndRealTime) {
  Node* n = MakeNode();
  TweenSequence s = DOSequence();
  s.Append(DOLocalMoveX(n, 8, 1.0f).SetEase(Ease::Linear)).SetDelay(0.25f).SetUpdate(true);
  Time::SetTimeScale(0.0f);
  Step(4);
  // The sequence runs on unscaled time, so it moves even at time scale 0: two steps of delay, then
  // two of the move's eight, 8 * 0.25 = 2.
  EXPECT_NEAR(n->LocalPosition().x, 2.0f, kTol);
  s.Pause();
  Step(4);
  EXPECT_NEAR(n->LocalPosition().x, 2.0f, kTol);
  s.Play();
  // These are the six steps left of the one-second move; the delay is not waited out again.
  Step(6);
  EXPECT_EQ(n->LocalPosition().x, 8.0f);
}

}  // namespace
}  // namespace ib
