// Timed sequences: waits in game and real time, their place in the frame, and their end
// with the owner.

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {
namespace {

// Runs coroutine sequences on a component and reads back the order in which things happened. The
// component's frame callbacks and its coroutines append to one shared trace, so a test can place a
// resumed sequence between Update and LateUpdate. A test hands a coroutine to StartSequence, which
// runs it up to its first wait if the owner is active, then moves time on with RunFrames and
// checks the trace or the engine's count of live sequences.
class Owner : public Component {
  IB_COMPONENT(Owner)
 public:
  std::vector<std::string> trace;
  bool flag = false;
  void Update() override { trace.push_back("Update"); }
  void LateUpdate() override { trace.push_back("LateUpdate"); }

  // The name is taken by value so that the coroutine keeps its own copy: a reference to the
  // temporary built from "s" would be dead by the time the second push_back reads it.
  Task Step(std::string name) {
    trace.push_back(name + ".begin");
    co_await NextFrame();
    trace.push_back(name + ".end");
  }
  Task Nested() {
    trace.push_back("outer.begin");
    co_await Step("inner");
    trace.push_back("outer.end");
  }
  Task WaitGame(float s) {
    co_await Wait(s);
    trace.push_back("waited");
  }
  Task WaitReal(float s) {
    co_await WaitRealtime(s);
    trace.push_back("waited");
  }
  Task WaitFlag() {
    // The lambda reads flag through this at each check, so a test can raise it after the sequence
    // has started.
    co_await WaitUntil([this] { return flag; });
    trace.push_back("flag");
  }
  Task Forever() {
    for (;;) {
      co_await NextFrame();
      trace.push_back("tick");
    }
  }
  Task SwitchSelfOff() {
    co_await NextFrame();
    // This does not cut the coroutine off in mid-run: it goes on to the next co_await and is
    // dropped there.
    node()->SetActive(false);
    trace.push_back("after switch-off");
    co_await NextFrame();
    trace.push_back("never");
  }
};
IB_REGISTER_COMPONENT(Owner);

class SequenceTest : public test::EngineTest {
 protected:
  Owner* MakeOwner() { return engine->CreateNode("owner")->AddComponent<Owner>(); }
};

TEST_F(SequenceTest, RunsAtOnceToTheFirstWaitAndResumesBetweenUpdateAndLateUpdate) {
  Owner* o = MakeOwner();
  RunFrames(1);
  o->trace.clear();
  o->StartSequence(o->Step("s"));
  EXPECT_EQ(o->trace, (std::vector<std::string>{"s.begin"}));
  RunFrames(1);
  EXPECT_EQ(o->trace, (std::vector<std::string>{"s.begin", "Update", "s.end", "LateUpdate"}));
}

TEST_F(SequenceTest, AwaitedTaskRunsInsideTheAwaitingOne) {
  Owner* o = MakeOwner();
  o->StartSequence(o->Nested());
  // One frame is enough for both levels: only Step waits, and when it finishes the outer task
  // carries on within the same resume.
  RunFrames(1);
  std::erase_if(o->trace, [](auto& s) { return s == "Update" || s == "LateUpdate"; });
  EXPECT_EQ(o->trace, (std::vector<std::string>{"outer.begin", "inner.begin", "inner.end", "outer.end"}));
  EXPECT_EQ(engine->Sequences().Count(), 0u);
}

TEST_F(SequenceTest, GameTimeWaitsFollowTheTimeScaleAndRealTimeWaitsDoNot) {
  struct Case {
    bool real;
    float timeScale;
    float runFor;
    bool expectDone;
  };
  // At 60 frames to the second, 0.55 s is 33 frames and the 0.5 s wait needs about 30. At half
  // scale those 33 frames give just 0.275 s of game time, so that wait is still pending.
  const Case cases[] = {
      {false, 1.0f, 0.55f, true},  {false, 0.0f, 5.0f, false}, {false, 0.5f, 0.55f, false},
      {true, 0.0f, 0.55f, true},   {true, 1.0f, 0.4f, false},
  };
  for (const Case& c : cases) {
    // The old engine goes before the new one is built, so two never live at once. Owners from the
    // previous case die with it.
    engine.reset();
    engine = std::make_unique<Engine>();
    Owner* o = MakeOwner();
    Time::SetTimeScale(c.timeScale);
    o->StartSequence(c.real ? o->WaitReal(0.5f) : o->WaitGame(0.5f));
    // Real seconds pass frame by frame, whatever the time scale.
    int frames = static_cast<int>(c.runFor * 60.0f);
    RunFrames(frames);
    bool done = std::find(o->trace.begin(), o->trace.end(), "waited") != o->trace.end();
    EXPECT_EQ(done, c.expectDone) << (c.real ? "real" : "game") << " wait, timeScale " << c.timeScale;
  }
}

TEST_F(SequenceTest, WaitUntilChecksOnceAFrame) {
  Owner* o = MakeOwner();
  o->StartSequence(o->WaitFlag());
  RunFrames(3);
  EXPECT_EQ(std::count(o->trace.begin(), o->trace.end(), "flag"), 0);
  o->flag = true;
  RunFrames(1);
  EXPECT_EQ(std::count(o->trace.begin(), o->trace.end(), "flag"), 1);
}

TEST_F(SequenceTest, EndsWhenTheOwnerIsDeactivatedAndStaysEndedAfterReactivation) {
  Owner* o = MakeOwner();
  o->StartSequence(o->Forever());
  RunFrames(2);
  o->node()->SetActive(false);
  // Checked with no frame in between: SetActive itself ends the sequence, not the next update.
  EXPECT_EQ(engine->Sequences().Count(), 0u);
  o->node()->SetActive(true);
  o->trace.clear();
  RunFrames(3);
  EXPECT_EQ(std::count(o->trace.begin(), o->trace.end(), "tick"), 0);
}

TEST_F(SequenceTest, EndsWhenTheOwnerIsDestroyed) {
  Owner* o = MakeOwner();
  o->StartSequence(o->Forever());
  engine->Destroy(o->node());
  RunFrames(2);
  EXPECT_EQ(engine->Sequences().Count(), 0u);
}

TEST_F(SequenceTest, OwnerSwitchingItselfOffEndsAtTheNextWait) {
  Owner* o = MakeOwner();
  o->StartSequence(o->SwitchSelfOff());
  RunFrames(3);
  EXPECT_NE(std::find(o->trace.begin(), o->trace.end(), "after switch-off"), o->trace.end());
  EXPECT_EQ(std::find(o->trace.begin(), o->trace.end(), "never"), o->trace.end());
  EXPECT_EQ(engine->Sequences().Count(), 0u);
}

TEST_F(SequenceTest, StopSequenceEndsOnlyThatOne) {
  Owner* o = MakeOwner();
  SequenceHandle a = o->StartSequence(o->Forever());
  // No frame runs in this test, so the long wait cannot finish by itself and must be the one left
  // in the count.
  o->StartSequence(o->WaitGame(100.0f));
  o->StopSequence(a);
  EXPECT_EQ(engine->Sequences().Count(), 1u);
  EXPECT_FALSE(a.valid());
}

TEST_F(SequenceTest, InactiveOwnerCannotStartASequence) {
  Owner* o = MakeOwner();
  o->node()->SetActive(false);
  SequenceHandle h = o->StartSequence(o->Forever());
  EXPECT_FALSE(h.valid());
  EXPECT_EQ(engine->Sequences().Count(), 0u);
}

}  // namespace
}  // namespace ib
