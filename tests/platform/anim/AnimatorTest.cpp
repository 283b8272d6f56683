/*
 * Tests the Animator as a state machine, as a clock for clip events and as the source of pose
 * samples. A typical test fills the animator's lists of parameters, clips, states and transitions,
 * calls Rebuild, then sets parameters and runs frames of 1/60 s before it reads back the state
 * name, the playback position or a count of events. Small components and a recording poser stand
 * at the receiving end. Times inside a clip are fractions of its length, so 0.5 in a 0.5 s clip
 * means 0.25 s.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/anim/Animator.h"
#include "platform/core/Clone.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"

namespace ib {
namespace {

using T = AnimatorParameterType;
using M = AnimatorConditionMode;

// Takes every event through the receiver interface.
class EventLog : public Component, public IAnimationEventReceiver {
  IB_COMPONENT(EventLog)

 public:
  // Kept in order of arrival, repeats included, so a test can check the sequence as well as the
  // number.
  std::vector<std::string> names;
  void OnAnimationEvent(const std::string& name) override { names.push_back(name); }
};

// Takes "DoRangedAttack" as an operation registered for event lists, with its argument.
class Thrower : public Component {
  IB_COMPONENT(Thrower)

 public:
  int shots = 0;
  std::string lastArgument;
  void DoRangedAttack() { ++shots; }
  void Say(std::string text) { lastArgument = std::move(text); }
};

// The template test names this type in its JSON, so the loader must be able to find it by name.
IB_REGISTER_COMPONENT(Thrower);
IB_AT_STARTUP(RegisterThrower) {
  RegisterMethod<Thrower>("DoRangedAttack", &Thrower::DoRangedAttack);
  // Say takes a string, so the third field of a clip event arrives here as its argument.
  RegisterMethod<Thrower, std::string>("Say", &Thrower::Say);
}

// Records what the animator asks of the pose.
struct RecordingPoser : IAnimationPoser {
  int holds = 0;
  std::vector<AnimationSample> last;
  void HoldPose() override { ++holds; }
  void ApplyPose(const Animator&, std::span<const AnimationSample> samples) override {
    // The span only views the samples; they are copied so that a test can read them after the
    // call.
    last.assign(samples.begin(), samples.end());
  }
};

// An empty `from` makes an any-state transition. There is no exit time here: tests that need one
// set it on the result. A duration of 0 switches without a fade.
AnimatorTransition Transition(const std::string& from, const std::string& to,
                              std::vector<AnimatorCondition> conditions, float duration = 0.0f) {
  AnimatorTransition t;
  t.anyState = from.empty();
  t.from = from;
  t.to = to;
  t.conditions = std::move(conditions);
  t.duration = duration;
  return t;
}
AnimatorCondition If(const char* p) { return {p, M::IF, 0.0f}; }
AnimatorCondition IfNot(const char* p) { return {p, M::IF_NOT, 0.0f}; }

// Gives each test a hero with an empty animator. The helpers below fill it and may be followed by
// further additions, after which the test calls Rebuild again.
class AnimatorTest : public test::EngineTest {
 protected:
  void SetUp() override {
    hero = engine->CreateNode("Hero");
    animator = hero->AddComponent<Animator>();
  }

  // Idle <-> Walk on a flag; Idle -> Jump on a trigger, back to Idle when the jump ends.
  void Locomotion(float fade = 0.0f) {
    // A transition takes a trigger back when it fires, while a BOOL keeps its value until it is
    // set again. The two kinds drive the walk and the jump.
    animator->AddParameter("IsWalking", T::BOOL).AddParameter("Jump", T::TRIGGER);
    animator->AddClip({"Idle", 1.0f, true, {}}).AddClip({"Walk", 0.5f, true, {}});
    animator->AddClip({"Jump", 0.5f, false, {}});
    // Idle comes first and so is the state the machine starts in, as no default state is named.
    animator->AddState("Idle", "Idle").AddState("Walk", "Walk").AddState("Jump", "Jump");
    animator->AddTransition(Transition("Idle", "Walk", {If("IsWalking")}, fade));
    animator->AddTransition(Transition("Walk", "Idle", {IfNot("IsWalking")}, fade));
    animator->AddTransition(Transition("Idle", "Jump", {If("Jump")}, fade));
    AnimatorTransition back;
    back.from = "Jump";
    back.to = "Idle";
    // With no condition, the end of the clip alone sends the jump back: exit time 1 is the full
    // length, 0.5 s after entering.
    back.hasExitTime = true;
    back.exitTime = 1.0f;
    back.duration = 0.0f;
    animator->AddTransition(back);
    animator->Rebuild();
  }

  // One looping clip "Cycle" of `length` seconds with one event at `at`.
  void CycleWithEvent(float length, float at, bool loop = true) {
    animator->AddClip({"Cycle", length, loop, {{at, "DoRangedAttack", ""}}});
    animator->AddState("Cycle", "Cycle");
    // A test may call this helper repeatedly on one animator. A second handler would count each
    // event twice, so it is added only the first time.
    if (!counting) animator->AddEventHandler("DoRangedAttack", [this] { ++fired; });
    counting = true;
    animator->Rebuild();
  }

  Node* hero = nullptr;
  Animator* animator = nullptr;
  int fired = 0;
  bool counting = false;
};

TEST_F(AnimatorTest, FlagsMoveBetweenStates) {
  Locomotion();
  struct Step {
    bool walking;
    const char* state;
  };
  // The repeated walking step checks that a flag that goes on holding leaves the state alone, and
  // the last one that the way into Walk works a second time.
  const Step steps[] = {{false, "Idle"}, {true, "Walk"}, {true, "Walk"}, {false, "Idle"}, {true, "Walk"}};
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  for (const Step& s : steps) {
    animator->SetBool("IsWalking", s.walking);
    RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), s.state) << "walking " << s.walking;
    EXPECT_EQ(animator->GetBool("IsWalking"), s.walking);
  }
}

TEST_F(AnimatorTest, TriggerIsUsedUpByTheTransitionItFires) {
  Locomotion();
  animator->SetTrigger("Jump");
  // For a trigger, GetBool tells whether it is set and still waiting to be used.
  EXPECT_TRUE(animator->GetBool("Jump"));
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  EXPECT_FALSE(animator->GetBool("Jump"));
  // The jump ends after 0.5 s and does not start again by itself.
  RunSeconds(0.6f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // Two jump lengths of waiting: had the trigger survived, Idle would have jumped again by now.
  RunSeconds(1.0f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, TriggerWaitsUntilATransitionCanTakeIt) {
  Locomotion();
  animator->SetBool("IsWalking", true);
  RunFrames(1);
  // Only Idle jumps: while walking the trigger stays set.
  animator->SetTrigger("Jump");
  // Five frames are plenty for a transition to fire, so a trigger still set afterwards has been
  // left alone and not merely unseen.
  RunFrames(5);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_TRUE(animator->GetBool("Jump"));
  animator->SetBool("IsWalking", false);
  // The first frame goes from Walk to Idle, the second lets Idle take the waiting trigger. One
  // frame makes one move here.
  RunFrames(2);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");

  // A reset trigger is forgotten.
  RunSeconds(0.6f);
  ASSERT_EQ(animator->CurrentStateName(), "Idle");
  animator->SetBool("IsWalking", true);
  // Back in Walk, where nothing can use the trigger, so the reset below happens while it is still
  // waiting.
  RunFrames(1);
  animator->SetTrigger("Jump");
  animator->ResetTrigger("Jump");
  animator->SetBool("IsWalking", false);
  RunFrames(3);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnyStateTransitionLeavesEveryState) {
  Locomotion();
  animator->AddParameter("Hit", T::TRIGGER).AddParameter("Stunned", T::BOOL);
  animator->AddClip({"Hurt", 1.0f, true, {}}).AddState("Hurt", "Hurt");
  animator->AddTransition(Transition("", "Hurt", {If("Hit")}));
  animator->AddTransition(Transition("", "Hurt", {If("Stunned")}));
  animator->Rebuild();
  for (std::string from : {"Idle", "Walk", "Jump"}) {
    // The flag has to match the state under test: Walk would leave for Idle without it, and Idle
    // would leave for Walk with it, before the hit is tried.
    animator->SetBool("IsWalking", from == "Walk");
    animator->Play(from);
    RunFrames(1);
    ASSERT_EQ(animator->CurrentStateName(), from);
    animator->SetTrigger("Hit");
    RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), "Hurt") << "from " << from;
  }
  // A flag that keeps holding does not restart the state it led to.
  animator->SetBool("Stunned", true);
  // Hurt was entered by the last hit just before, so half a second of its 1 s clip brings it near
  // 0.5. A restart on each frame would hold it near 0.
  RunSeconds(0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "Hurt");
  EXPECT_GT(animator->NormalizedTime(), 0.45f);
}

TEST_F(AnimatorTest, AnyStateTransitionRestartsItsStateOnlyWhenAllowed) {
  Locomotion();
  animator->AddParameter("Hit", T::TRIGGER);
  animator->AddClip({"Hurt", 1.0f, true, {}}).AddState("Hurt", "Hurt");
  // canTransitionToSelf keeps its default here, which the first half of the test shows to be off.
  AnimatorTransition t = Transition("", "Hurt", {If("Hit")});
  animator->AddTransition(t);
  animator->Rebuild();
  animator->Play("Hurt");
  RunSeconds(0.5f);
  animator->SetTrigger("Hit");
  // 0.5 s and one more frame give about 0.517 of the 1 s clip, just above the bound below; a
  // restart would have put it near 0.
  RunFrames(1);
  EXPECT_GT(animator->NormalizedTime(), 0.5f);  // not restarted, trigger left waiting
  EXPECT_TRUE(animator->GetBool("Hit"));

  // The trigger from the first half is still set, so the next frame fires the transition without a
  // new SetTrigger. One frame into the clip is about 0.017, under the 0.05 tested.
  animator->transitions.back().canTransitionToSelf = true;
  animator->Rebuild();
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Hurt");
  EXPECT_LT(animator->NormalizedTime(), 0.05f);
  EXPECT_FALSE(animator->GetBool("Hit"));
}

TEST_F(AnimatorTest, FadeBlendsFromTheHeldPoseAndFinishes) {
  // The fade shows up in the samples as two entries, the held pose first and the new clip second,
  // whose weights trade places until only the clip is left.
  RecordingPoser poser;
  animator->SetPoser(&poser);
  Locomotion(0.2f);
  RunFrames(1);
  ASSERT_EQ(poser.last.size(), 1u);
  animator->SetBool("IsWalking", true);
  RunFrames(1);
  // The pose is held once, when the fade starts. From then on the old state plays no part; only
  // its frozen pose is blended.
  EXPECT_EQ(poser.holds, 1);
  EXPECT_TRUE(animator->IsInTransition());
  float previousHeld = 1.0f;
  while (animator->IsInTransition()) {
    RunFrames(1);
    // On the frame that completes the fade the samples are back to a single entry, so there is no
    // held weight left to compare.
    if (poser.last.size() == 1) break;
    ASSERT_EQ(poser.last.size(), 2u);
    EXPECT_EQ(poser.last[0].clip, AnimationSample::kHeldPose);
    // A sample names its clip by position in the clip list: Idle was added first as 0, Walk second
    // as 1.
    EXPECT_EQ(poser.last[1].clip, 1);  // Walk
    EXPECT_NEAR(poser.last[0].weight + poser.last[1].weight, 1.0f, 1e-5f);
    EXPECT_LT(poser.last[0].weight, previousHeld);
    previousHeld = poser.last[0].weight;
  }
  EXPECT_FALSE(animator->IsInTransition());
  ASSERT_EQ(poser.last.size(), 1u);
  EXPECT_FLOAT_EQ(poser.last[0].weight, 1.0f);
  // One frame in Idle, one that starts the fade and 0.2 s of fading make about 0.233 s; two frames
  // either way allow for rounding to whole frames.
  EXPECT_NEAR(Time::time(), 2.0f / 60.0f + 0.2f, 2.0f / 60.0f);
  // The poser is a local of this test and the animator outlives it, so the animator must let go of
  // it first.
  animator->SetPoser(nullptr);
}

TEST_F(AnimatorTest, DuringAFadeOnlyAnyStateTransitionsInterrupt) {
  RecordingPoser poser;
  animator->SetPoser(&poser);
  Locomotion(0.3f);
  animator->AddParameter("Hit", T::TRIGGER);
  animator->AddClip({"Hurt", 1.0f, true, {}}).AddState("Hurt", "Hurt");
  animator->AddTransition(Transition("", "Hurt", {If("Hit")}, 0.3f));
  animator->Rebuild();
  animator->SetBool("IsWalking", true);
  // A fade of 0.3 s lasts 18 frames. The two here and the three below stay well inside it, so what
  // is tested is a fade still under way.
  RunFrames(2);
  ASSERT_TRUE(animator->IsInTransition());
  // Walk's own way back waits for the fade to end.
  animator->SetBool("IsWalking", false);
  RunFrames(3);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  // An any-state transition cuts in, starting from the pose held now.
  animator->SetTrigger("Hit");
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Hurt");
  // One hold for the fade into Walk and one for the fade into Hurt, which starts from the
  // half-blended pose instead of snapping to either clip.
  EXPECT_EQ(poser.holds, 2);
  EXPECT_TRUE(animator->IsInTransition());
  animator->SetPoser(nullptr);
}

TEST_F(AnimatorTest, ExitTimeTransitionWaitsForThePoint) {
  Locomotion();
  animator->SetTrigger("Jump");
  RunFrames(1);
  // About 0.4 s into the 0.5 s jump its end is still ahead; the next 0.15 s take it past.
  RunSeconds(0.4f);
  EXPECT_EQ(animator->CurrentStateName(), "Jump");
  RunSeconds(0.15f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, LoopingExitPointIsTestedOncePerCycle) {
  animator->AddParameter("Ready", T::BOOL);
  animator->AddClip({"Swing", 1.0f, true, {}}).AddClip({"Rest", 1.0f, true, {}});
  animator->AddState("Swing", "Swing").AddState("Rest", "Rest");
  // An exit time and a condition together: the condition counts only at the moment playback passes
  // the exit point. Were the point a mere threshold, Ready set at 0.7 would leave Swing at once.
  AnimatorTransition t = Transition("Swing", "Rest", {If("Ready")});
  t.hasExitTime = true;
  t.exitTime = 0.5f;
  animator->AddTransition(t);
  animator->Rebuild();
  RunSeconds(0.7f);  // past this cycle's exit point while not ready
  animator->SetBool("Ready", true);
  RunSeconds(0.6f);  // 1.3 s: the next exit point (1.5) is still ahead
  EXPECT_EQ(animator->CurrentStateName(), "Swing");
  RunSeconds(0.3f);
  EXPECT_EQ(animator->CurrentStateName(), "Rest");
}

// Frame steps against a 0.25 s cycle: finer than the clip, coarser than a quarter of it,
// uneven, landing exactly on the cycle's ends, and longer than a whole cycle (the clip loops
// inside one frame).
TEST_F(AnimatorTest, ClipEventFiresOncePerCycleAtAnyFrameRate) {
  const float length = 0.25f;
  const float steps[] = {1.0f / 240.0f, 1.0f / 60.0f, 1.0f / 7.0f, 0.125f, 0.3f};
  const float times[] = {0.0f, 0.5f, 1.0f};
  for (float at : times) {
    for (float dt : steps) {
      // The old engine is destroyed before the next is built; assigning directly would have both
      // alive for a moment. Node and animator go with it, so the pointers are fetched anew and the
      // handler has to be added again.
      engine.reset();
      engine = std::make_unique<Engine>();
      hero = engine->CreateNode("Hero");
      animator = hero->AddComponent<Animator>();
      fired = 0;
      counting = false;
      CycleWithEvent(length, at);
      // Rounded up to whole frames, so the real playing time differs with the step: 0.3 s steps
      // give 11 frames and 3.3 s, or 13.2 cycles.
      int frames = static_cast<int>(std::ceil(3.1f / dt));
      RunFrames(frames, dt);
      double cycles = frames * static_cast<double>(dt) / length;
      // Cycle k's event sits at k + at; those before the playback's end have fired.
      int expected = static_cast<int>(std::ceil(cycles - at));
      // With 0.125 s steps, 25 frames make 12.5 cycles. An event at 0.5 then lies exactly on the
      // end and has not fired yet: ceil(12.5 - 0.5) = 12, for cycles 0 to 11. An event at 0 has
      // fired 13 times.
      EXPECT_EQ(fired, expected) << "event at " << at << ", frame " << dt;
    }
  }
}

TEST_F(AnimatorTest, FastPlaybackFiresOncePerCyclePassed) {
  CycleWithEvent(0.25f, 0.5f);
  animator->speed = 100.0f;  // 6.7 cycles per frame
  RunFrames(7);
  // 7 frames at this speed make 46.67 cycles, and ceil(46.17) = 47 events: a frame that passes
  // several cycles owes the event of every one of them.
  double cycles = 7.0 * (1.0 / 60.0) * 100.0 / 0.25;
  EXPECT_EQ(fired, static_cast<int>(std::ceil(cycles - 0.5)));
}

TEST_F(AnimatorTest, EventOfAClipThatDoesNotLoopFiresOnce) {
  // The point at 1.0 is the delicate one: playback stops exactly there, and the event must neither
  // be lost nor repeat while the clip rests on its end.
  for (float at : {0.0f, 0.3f, 1.0f}) {
    fired = 0;
    // Clears the last round's clip and state but leaves the handler in place, so CycleWithEvent
    // does not add it again.
    animator->clips.clear();
    animator->states.clear();
    CycleWithEvent(0.5f, at, false);
    animator->Play("Cycle");
    RunSeconds(2.0f);
    EXPECT_EQ(fired, 1) << "event at " << at;
    // Playing it again plays the event again.
    animator->Play("Cycle");
    RunSeconds(1.0f);
    EXPECT_EQ(fired, 2) << "event at " << at;
  }
}

TEST_F(AnimatorTest, EventAtTheStartFiresOnEntering) {
  CycleWithEvent(1.0f, 0.0f);
  RunFrames(1);
  EXPECT_EQ(fired, 1);
  // Together with the first frame this is about 0.52 of the 1 s clip, short of the next cycle, so
  // a second event here would be a repeat of the first.
  RunSeconds(0.5f);
  EXPECT_EQ(fired, 1);
  animator->Play("Cycle");
  RunFrames(1);
  EXPECT_EQ(fired, 2);
}

TEST_F(AnimatorTest, StateFadingOutFiresNoEvents) {
  // The third argument is the starting value: the flag is on from the beginning, so Shoot does not
  // leave before the test clears it.
  animator->AddParameter("IsShooting", T::BOOL, 1.0f);
  animator->AddClip({"Idle", 1.0f, true, {}});
  animator->AddClip({"Shoot", 0.5f, true, {{0.9f, "DoRangedAttack", ""}}});
  animator->AddState("Shoot", "Shoot").AddState("Idle", "Idle");
  animator->AddTransition(Transition("Shoot", "Idle", {IfNot("IsShooting")}, 0.3f));
  animator->AddEventHandler("DoRangedAttack", [this] { ++fired; });
  animator->Rebuild();
  RunSeconds(0.3f);  // 0.6 of the throw
  animator->SetBool("IsShooting", false);
  // Had the throw played on, it would have reached 0.9 at 0.45 s, halfway through the 0.3 s fade.
  RunSeconds(0.5f);  // the fade-out covers the release point at 0.9
  EXPECT_EQ(fired, 0);
}

// One event can reach three kinds of listener: handlers added by name, components with the
// receiver interface and methods registered by name. Each of them gets it, not just the first one
// found.
TEST_F(AnimatorTest, EventsReachHandlersReceiversAndRegisteredOperations) {
  auto* log = hero->AddComponent<EventLog>();
  auto* thrower = hero->AddComponent<Thrower>();
  auto* idle = hero->AddComponent<Thrower>();
  // A second Thrower on the same node, switched off, to show that disabled components are passed
  // over.
  idle->SetEnabled(false);
  animator->AddClip({"Shoot", 0.5f, true, {{0.5f, "DoRangedAttack", ""}, {0.6f, "Say", "hi"}}});
  animator->AddState("Shoot", "Shoot");
  int handled = 0;
  int id = animator->AddEventHandler("DoRangedAttack", [&] { ++handled; });
  // Adds 100 so that a handler called for the wrong name cannot be mistaken for a normal count.
  animator->AddEventHandler("Other", [&] { handled += 100; });
  animator->Rebuild();
  // The throws fall at 0.25 s and 0.75 s, each followed by Say 0.05 s later; the next would come
  // at 1.25 s.
  RunSeconds(1.1f);  // two cycles
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(thrower->shots, 2);
  EXPECT_EQ(thrower->lastArgument, "hi");
  EXPECT_EQ(idle->shots, 0);
  EXPECT_EQ(log->names, (std::vector<std::string>{"DoRangedAttack", "Say", "DoRangedAttack", "Say"}));
  animator->RemoveEventHandler(id);
  // Runs past the throw at 1.25 s: the removed handler stays at 2 while the component still gets
  // its third.
  RunSeconds(0.5f);
  EXPECT_EQ(handled, 2);
  EXPECT_EQ(thrower->shots, 3);
}

TEST_F(AnimatorTest, EventNobodyReceivesIsReportedOnce) {
  animator->AddClip({"Wave", 0.2f, true, {{0.5f, "Wave", ""}}}).AddState("Wave", "Wave");
  animator->Rebuild();
  // Five cycles of 0.2 s send the event five times, yet a single line may appear in the log.
  RunSeconds(1.0f);
  int reports = 0;
  for (const LogLine& l : log.Lines()) {
    if (l.text.find("nobody receives the animation event Wave") != std::string::npos) ++reports;
  }
  EXPECT_EQ(reports, 1);
}

TEST_F(AnimatorTest, HandlerThatChangesTheStateEndsTheCyclesEvents) {
  animator->AddClip({"Idle", 1.0f, true, {}}).AddState("Idle", "Idle");
  CycleWithEvent(0.1f, 0.5f);
  animator->Play("Cycle");
  // Runs after the counting handler, which CycleWithEvent added first. It changes the state from
  // inside the event call, while Advance still has nine more cycles to go through.
  animator->AddEventHandler("DoRangedAttack", [this] { animator->Play("Idle"); });
  animator->Advance(1.0f);  // ten cycles in one step
  EXPECT_EQ(fired, 1);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, PlayJumpsAtOnceAndReportsUnknownStates) {
  RecordingPoser poser;
  animator->SetPoser(&poser);
  Locomotion(0.2f);
  animator->Play("Walk", 0.5f);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), 0.5f);
  EXPECT_FALSE(animator->IsInTransition());
  // Keeps Walk from leaving for Idle on the next frame, which would start a fade and spoil the
  // hold count.
  animator->SetBool("IsWalking", true);
  RunFrames(1);
  EXPECT_EQ(poser.holds, 0);
  ASSERT_EQ(poser.last.size(), 1u);

  animator->Play("Swim");
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_TRUE(log.Has("there is no state Swim to play", true));

  // Unlike Play, CrossFade blends: the pose is held and the state name changes within the call,
  // before a frame has run.
  animator->CrossFade("Idle", 0.25f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_TRUE(animator->IsInTransition());
  EXPECT_EQ(poser.holds, 1);
  animator->SetPoser(nullptr);
}

TEST_F(AnimatorTest, SpeedsScalePlayback) {
  animator->AddParameter("Pace", T::FLOAT, 1.0f);
  CycleWithEvent(0.5f, 0.5f);
  // The named parameter multiplies the playback rate along with the animator's speed, the state's
  // speed and the time scale, so a zero in any of the four stops the events.
  animator->states[0].speedParameter = "Pace";
  animator->Rebuild();
  struct Case {
    float animatorSpeed, stateSpeed, pace, timeScale;
    int shots;  // in 2.1 s of real time
  };
  // At normal speed the 0.5 s cycle throws at 0.25, 0.75, 1.25 and 1.75 s, 4 times in 2.1 s.
  // Doubled, it covers 4.2 s and throws 8 times; halved, 1.05 s and twice.
  const Case cases[] = {{1, 1, 1, 1, 4}, {2, 1, 1, 1, 8}, {1, 2, 1, 1, 8}, {1, 1, 0.5f, 1, 2},
                        {1, 1, 0, 1, 0}, {1, 1, 1, 0, 0}, {0, 1, 1, 1, 0}};
  for (const Case& c : cases) {
    animator->speed = c.animatorSpeed;
    animator->states[0].speed = c.stateSpeed;
    animator->Rebuild();
    animator->SetFloat("Pace", c.pace);
    animator->Play("Cycle");
    Time::SetTimeScale(c.timeScale);
    fired = 0;
    RunFrames(126);
    EXPECT_EQ(fired, c.shots) << c.animatorSpeed << " " << c.stateSpeed << " " << c.pace << " "
                              << c.timeScale;
  }
}

TEST_F(AnimatorTest, NumberConditionsCompareWithTheirThreshold) {
  animator->AddParameter("Speed", T::FLOAT).AddParameter("Combo", T::INT);
  animator->AddClip({"A", 1.0f, true, {}}).AddState("Base", "A").AddState("Fast", "A").AddState("Slow", "A");
  animator->AddState("Third", "A").AddState("NotSecond", "A");
  // GREATER and LESS are strict, so the cases include values exactly on the threshold, which must
  // stay in Base.
  animator->AddTransition(Transition("Base", "Fast", {{"Speed", M::GREATER, 2.0f}}));
  animator->AddTransition(Transition("Base", "Slow", {{"Speed", M::LESS, -1.0f}}));
  animator->AddTransition(Transition("Base", "Third", {{"Combo", M::EQUALS, 3.0f}}));
  animator->AddTransition(Transition("Base", "NotSecond", {{"Combo", M::NOT_EQUAL, 2.0f}}));
  animator->Rebuild();
  struct Case {
    float speed;
    int combo;
    const char* state;
  };
  // Combo 2 is the neutral value, since any other would leave for NotSecond. Combo 3 satisfies
  // both Third and NotSecond, and Third wins because its transition was added earlier.
  const Case cases[] = {{2.0f, 2, "Base"},  {2.01f, 2, "Fast"}, {-1.0f, 2, "Base"},
                        {-1.5f, 2, "Slow"}, {0.0f, 3, "Third"}, {0.0f, 1, "NotSecond"}};
  for (const Case& c : cases) {
    animator->Play("Base");
    animator->SetFloat("Speed", c.speed);
    animator->SetInteger("Combo", c.combo);
    RunFrames(1);
    EXPECT_EQ(animator->CurrentStateName(), c.state) << c.speed << " " << c.combo;
    EXPECT_EQ(animator->GetInteger("Combo"), c.combo);
    EXPECT_FLOAT_EQ(animator->GetFloat("Speed"), c.speed);
  }
}

TEST_F(AnimatorTest, WrongParametersAreReportedOnceAndIgnored) {
  Locomotion();
  for (int i = 0; i < 3; ++i) {
    animator->SetBool("IsRunning", true);
    animator->SetFloat("IsWalking", 2.0f);
    animator->SetTrigger("IsWalking");
  }
  EXPECT_FALSE(animator->GetBool("IsRunning"));
  EXPECT_FALSE(animator->GetBool("IsWalking"));
  int reports = 0;
  for (const LogLine& l : log.Lines()) {
    // rfind with position 0 matches only at the start of the line, so it picks out the warnings of
    // this animator.
    if (l.level == LogLevel::Warning && l.text.rfind("Animator on Hero:", 0) == 0) ++reports;
  }
  // An unknown name, a number set on a BOOL and a trigger set on a BOOL, each made three times.
  // The reads above come before the count and must not add a fourth.
  EXPECT_EQ(reports, 3);  // one per mistake
  EXPECT_TRUE(log.Has("there is no parameter IsRunning", true));
  EXPECT_TRUE(log.Has("the parameter IsWalking is a BOOL", true));
}

TEST_F(AnimatorTest, BrokenTransitionsAreReportedAndSkipped) {
  Locomotion();
  animator->AddTransition(Transition("Idle", "Fly", {If("IsWalking")}));
  animator->AddTransition(Transition("Idle", "Walk", {If("IsFlying")}));
  animator->AddTransition(Transition("Idle", "Walk", {{"IsWalking", M::GREATER, 0.5f}}));
  // Kept in the list, this one would hold at once and leave Idle on the first frame; the three
  // frames below show that it is dropped.
  animator->AddTransition(Transition("Idle", "Walk", {}));
  animator->Rebuild();
  EXPECT_TRUE(log.Has("the transition from Idle to Fly names an unknown state", true));
  EXPECT_TRUE(log.Has("tests an unknown parameter IsFlying", true));
  EXPECT_TRUE(log.Has("tests IsWalking in a way that does not suit its kind", true));
  EXPECT_TRUE(log.Has("has neither conditions nor an exit time", true));
  RunFrames(3);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  // The sound transition from Locomotion still works beside the broken ones.
  animator->SetBool("IsWalking", true);
  RunFrames(1);
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
}

TEST_F(AnimatorTest, RebuildKeepsValuesAndTheCurrentState) {
  Locomotion();
  animator->SetBool("IsWalking", true);
  RunSeconds(0.2f);
  // Walk is partway through its clip, so a Rebuild that restarted the state would show as a
  // position of 0.
  float t = animator->NormalizedTime();
  animator->AddParameter("Extra", T::BOOL, 1.0f);
  animator->Rebuild();
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
  EXPECT_FLOAT_EQ(animator->NormalizedTime(), t);
  EXPECT_TRUE(animator->GetBool("IsWalking"));
  EXPECT_TRUE(animator->GetBool("Extra"));
}

TEST_F(AnimatorTest, StateMachineComesFromATemplate) {
  // Shoot is listed first but defaultState names Idle. The clips leave out whether they loop, and
  // the two throws expected below show that they do so by default.
  nlohmann::json j = nlohmann::json::parse(R"({
    "name": "Stickman",
    "components": [
      { "type": "Thrower" },
      { "type": "Animator", "defaultState": "Idle",
        "parameters": [ { "name": "IsShooting", "type": "BOOL" } ],
        "clips": [ { "name": "Idle", "length": 1 },
                   { "name": "Shoot", "length": 0.5, "events": [ { "time": 0.5, "function": "DoRangedAttack" } ] } ],
        "states": [ { "name": "Shoot", "clip": "Shoot" }, { "name": "Idle", "clip": "Idle" } ],
        "transitions": [
          { "from": "Idle", "to": "Shoot", "duration": 0,
            "conditions": [ { "parameter": "IsShooting", "mode": "IF" } ] },
          { "anyState": true, "to": "Idle",
            "conditions": [ { "parameter": "IsShooting", "mode": "IF_NOT" } ] } ] } ] })");
  NodeLoader loader(&engine->Templates(), "stickman.json");
  LoadResult r = loader.LoadTree(j);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  Node* n = engine->AddToScene(std::move(r.roots[0]));
  auto* a = n->GetComponent<Animator>();
  auto* thrower = n->GetComponent<Thrower>();
  ASSERT_TRUE(a && thrower);
  RunFrames(1);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  a->SetBool("IsShooting", true);
  // The throws come at 0.25 s and 0.75 s after entering Shoot, and the next would be at 1.25 s, so
  // 1.05 s leaves room on both sides.
  RunSeconds(1.05f);
  EXPECT_EQ(a->CurrentStateName(), "Shoot");
  EXPECT_EQ(thrower->shots, 2);
  a->SetBool("IsShooting", false);
  // The any-state transition gives no duration, so its default applies. The state name changes
  // when a transition starts, so one frame is enough either way.
  RunFrames(1);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, CloneHasItsOwnParameters) {
  Locomotion();
  animator->SetBool("IsWalking", true);
  RunFrames(1);
  Node* copy = engine->AddToScene(CloneTree(*hero));
  auto* other = copy->GetComponent<Animator>();
  ASSERT_NE(other, nullptr);
  RunFrames(1);
  // The original has IsWalking set, so a copied value would have sent the clone to Walk on this
  // frame.
  EXPECT_EQ(other->CurrentStateName(), "Idle");  // a copy starts afresh
  other->SetTrigger("Jump");
  RunFrames(1);
  EXPECT_EQ(other->CurrentStateName(), "Jump");
  EXPECT_EQ(animator->CurrentStateName(), "Walk");
}

}  // namespace
}  // namespace ib
