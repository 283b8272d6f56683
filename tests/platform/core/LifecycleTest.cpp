// The frame loop: hook order, the fixed-step accumulator, activation and deferred destruction;
// which engine runs, and what belongs to which engine.

#include <algorithm>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace ib {
namespace {

// One log shared by every Recorder, so the order of calls across several components can be
// checked. Tests clear it after setting up, to look at the later calls alone.
std::vector<std::string> g_calls;

// Writes each hook it receives to g_calls. The id is read when the hook runs, so a component whose
// id is set after AddComponent on an active node has already logged its Awake and OnEnable as
// \"r\".
class Recorder : public Component {
  IB_COMPONENT(Recorder)
 public:
  std::string id = "r";
  void Awake() override { g_calls.push_back(id + ".Awake"); }
  void OnEnable() override { g_calls.push_back(id + ".OnEnable"); }
  void Start() override { g_calls.push_back(id + ".Start"); }
  void Update() override { g_calls.push_back(id + ".Update"); }
  void FixedUpdate() override { g_calls.push_back(id + ".FixedUpdate"); }
  void LateUpdate() override { g_calls.push_back(id + ".LateUpdate"); }
  void OnDisable() override { g_calls.push_back(id + ".OnDisable"); }
  void OnDestroy() override { g_calls.push_back(id + ".OnDestroy"); }
};
IB_REGISTER_COMPONENT(Recorder);

// Counts ticks instead of logging them, for tests that run many frames.
class FixedCounter : public Component {
  IB_COMPONENT(FixedCounter)
 public:
  int fixed = 0;
  int updates = 0;
  void FixedUpdate() override { ++fixed; }
  void Update() override { ++updates; }
};
IB_REGISTER_COMPONENT(FixedCounter);

class LifecycleTest : public test::EngineTest {
 protected:
  // gtest builds a new fixture for each test, so no test sees the calls of the one before.
  LifecycleTest() { g_calls.clear(); }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  Node* n = engine->CreateNode("n");
  n->AddComponent<Recorder>();
  // Both hooks run inside AddComponent, because the node is active and in the scene. Start waits
  // for the next frame.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();
  // 0.02 s of game time: exactly one fixed step, which comes before Update.
  engine->Frame(0.02f);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Start", "r.FixedUpdate", "r.Update", "r.LateUpdate"}));
}

TEST_F(LifecycleTest, FixedStepsFollowScaledGameTime) {
  struct Case {
    float timeScale;
    float dt;
    int frames;
    int expectedFixed;
  };
  const Case cases[] = {
      {1.0f, 1.0f / 60.0f, 60, 50},  // one second of game time
      {0.5f, 1.0f / 60.0f, 60, 25},  // slowed down
      {0.0f, 1.0f / 60.0f, 60, 0},   // paused
      {1.0f, 0.05f, 20, 50},         // several steps in one frame
  };
  for (const Case& c : cases) {
    // The old engine must go first: assigning the new one directly would build it while the old
    // one still runs, and it would be refused.
    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetTimeScale(c.timeScale);
    auto* counter = engine->CreateNode("n")->AddComponent<FixedCounter>();
    RunFrames(c.frames, c.dt);
    // Sixty frames of 1/60 s at scale 1 hold 1 / 0.02 = 50 steps, and half of that at scale 0.5.
    // Update runs once a frame even when paused.
    EXPECT_EQ(counter->fixed, c.expectedFixed) << "timeScale " << c.timeScale << " dt " << c.dt;
    EXPECT_EQ(counter->updates, c.frames);
  }
}

TEST_F(LifecycleTest, DeactivationDisablesTheWholeSubtreeAndReactivationDoesNotWakeTwice) {
  Node* parent = engine->CreateNode("parent");
  Node* child = parent->AddChild("child");
  child->AddComponent<Recorder>()->id = "c";
  RunFrames(1);
  g_calls.clear();
  parent->SetActive(false);
  // The child's own flag stays on; it is inactive only through its parent, so it comes back when
  // the parent does.
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
  RunFrames(1);
  EXPECT_EQ(g_calls.size(), 1u) << "an inactive component must not tick";
  g_calls.clear();
  parent->SetActive(true);
  // Neither Awake nor Start is called again; they belong to the first activation.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveNodeWakeWhenItIsActivated) {
  Node* n = engine->CreateNode("n");
  n->SetActive(false);
  n->AddComponent<Recorder>();
  // Adding the component calls nothing while the node is inactive; Awake is put off, not skipped.
  EXPECT_TRUE(g_calls.empty());
  n->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  Node* n = engine->CreateNode("n");
  auto* r = n->AddComponent<Recorder>();
  // A Ref turns false once its object is gone, so it can be tested after the destruction. The
  // plain pointers n and r must not be used by then.
  Ref<Node> ref(n);
  Ref<Recorder> rec(r);
  RunFrames(1);
  g_calls.clear();
  engine->Destroy(n);
  EXPECT_TRUE(ref) << "still there until the frame ends";
  // The mark is set at once, though the node lives on until the frame ends.
  EXPECT_TRUE(n->IsDestroyed());
  RunFrames(1);
  EXPECT_FALSE(ref);
  EXPECT_FALSE(rec);
  // Destroyed during the frame it still ticked nothing after being marked.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable", "r.OnDestroy"}));
  EXPECT_EQ(engine->FindNode("n"), nullptr);
}

TEST_F(LifecycleTest, DelayedDestructionCountsGameTime) {
  Ref<Node> ref(engine->CreateNode("n"));
  engine->Destroy(ref.get(), 0.5f);
  // After 0.4 s the delay of 0.5 s is still running; 0.2 s more makes 0.6 s and passes it.
  RunSeconds(0.4f);
  EXPECT_TRUE(ref);
  RunSeconds(0.2f);
  EXPECT_FALSE(ref);
}

TEST_F(LifecycleTest, DestroyingAComponentLeavesTheNode) {
  Node* n = engine->CreateNode("n");
  auto* r = n->AddComponent<Recorder>();
  RunFrames(1);
  engine->Destroy(r);
  EXPECT_EQ(n->GetComponent<Recorder>(), nullptr) << "a marked component is no longer found";
  RunFrames(1);
  // The lookup above hides the component as soon as it is marked; it leaves the node's list only
  // when a frame has run.
  EXPECT_TRUE(n->Components().empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  class Spawner : public Component {
   public:
    const char* TypeName() const override { return "Spawner"; }
    bool done = false;
    void Update() override {
      // Without this flag every Update would add another child.
      if (done) return;
      done = true;
      node()->AddChild("late")->AddComponent<Recorder>()->id = "late";
    }
  };
  engine->CreateNode("s")->AddComponent<Spawner>();
  // The child arrives in the middle of this frame and gets no Start, Update or LateUpdate in it.
  RunFrames(1);
  // It wakes at once (before its id is set by the spawner).
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();
  // The first frame left about 0.0167 s waiting; 0.001 more makes 0.0177, still under the 0.02 s
  // step.
  engine->Frame(0.001f);  // too short for a fixed step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotTickButStaysAwake) {
  auto* r = engine->CreateNode("n")->AddComponent<Recorder>();
  RunFrames(1);
  g_calls.clear();
  r->SetEnabled(false);
  RunFrames(2);
  // Two frames pass with no entry but the OnDisable.
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
  r->SetEnabled(true);
  EXPECT_EQ(g_calls.back(), "r.OnEnable");
}


TEST_F(LifecycleTest, ADestroyedEngineNeverStaysRunning) {
  const std::string refused =
      "An engine is already running: the new one does not run (destroy the old one first)";
  // The fixture's engine is the running one when the test begins.
  EXPECT_EQ(Engine::Running(), engine.get());

  // Made while another runs: refused, and the running one stays.
  auto second = std::make_unique<Engine>();
  EXPECT_TRUE(log.Has(refused));
  EXPECT_EQ(Engine::Running(), engine.get());

  // Destroyed out of order: nothing is left pointing at either.
  engine.reset();
  EXPECT_EQ(Engine::Running(), nullptr) << "the one that never ran does not take over";
  // Destroying an engine that never ran must not disturb the running state either.
  second.reset();
  EXPECT_EQ(Engine::Running(), nullptr);

  // Engines in turn: each runs while it lives.
  engine = std::make_unique<Engine>();
  EXPECT_EQ(Engine::Running(), engine.get());
  engine.reset();
  EXPECT_EQ(Engine::Running(), nullptr);
  engine = std::make_unique<Engine>();
  EXPECT_EQ(Engine::Running(), engine.get());
}

TEST_F(LifecycleTest, EachEngineKeepsItsOwnTime) {
  engine->clock().timeScale = 0.5f;
  RunFrames(30);
  // 30 frames of 1/60 s at half speed make 0.25 s.
  EXPECT_NEAR(Time::time(), 0.25, 1e-6);
  EXPECT_EQ(Time::frameCount(), 30);

  Engine other;  // alive beside the running one, not running
  // Ten frames of 0.1 s make 1 s on this engine's clock alone. Frame works on an engine that is
  // not the running one.
  for (int i = 0; i < 10; ++i) other.Frame(0.1f);
  EXPECT_NEAR(other.clock().time, 1.0, 1e-6);
  EXPECT_FLOAT_EQ(other.clock().timeScale, 1.0f);
  EXPECT_NEAR(Time::time(), 0.25, 1e-6) << "Time reads the running engine only";
  EXPECT_EQ(Time::frameCount(), 30);
  // Time writes where it reads: to the running engine's clock, leaving the other at 1.
  Time::SetTimeScale(2.0f);
  EXPECT_FLOAT_EQ(engine->clock().timeScale, 2.0f);
  EXPECT_FLOAT_EQ(other.clock().timeScale, 1.0f);

  // The next engine starts from a fresh clock, whatever the last one did.
  engine.reset();
  EXPECT_EQ(Time::frameCount(), 0) << "no running engine: a fresh clock's values";
  // The value is dropped, not saved for the next engine, which starts at scale 1 below.
  Time::SetTimeScale(3.0f);  // nothing to set
  engine = std::make_unique<Engine>();
  EXPECT_EQ(engine->clock().time, 0.0);
  EXPECT_EQ(engine->clock().frameCount, 0);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
}

TEST_F(LifecycleTest, NodesAndComponentsKnowTheEngineWhoseSceneHoldsThem) {
  Node* parent = engine->CreateNode("parent");
  auto* r = parent->AddChild("child")->AddComponent<Recorder>();
  EXPECT_EQ(parent->engine(), engine.get());
  EXPECT_EQ(r->engine(), engine.get());

  // A loose tree (a template, a clone not placed yet) is in no scene until it is added.
  auto loose = std::make_unique<Node>("loose");
  auto* looseRecorder = loose->AddChild("inner")->AddComponent<Recorder>();
  // The loose tree has not woken yet, so this id is in place in time for Awake and shows up in the
  // log below.
  looseRecorder->id = "inner";
  EXPECT_EQ(loose->engine(), nullptr);
  EXPECT_EQ(looseRecorder->engine(), nullptr);
  g_calls.clear();
  // The scene takes over the tree, and its components wake during this call, before any frame
  // runs.
  Node* placed = engine->AddToScene(std::move(loose), parent);
  EXPECT_EQ(placed->Find("inner")->engine(), engine.get());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"inner.Awake", "inner.OnEnable"}));

  // Moved under a node outside the scene, the subtree goes to sleep in the scene it leaves.
  Node outside("outside");
  g_calls.clear();
  // OnDisable is the only hook called: the component is neither destroyed nor reset, so it can be
  // moved back and enabled again.
  parent->Find("child")->SetParent(&outside);
  EXPECT_EQ(r->engine(), nullptr);
  EXPECT_FALSE(r->isActiveAndEnabled());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
  RunFrames(1);
  EXPECT_EQ(std::count(g_calls.begin(), g_calls.end(), "r.Update"), 0) << "it no longer ticks";
  outside.Find("child")->SetParent(parent);
  EXPECT_EQ(r->engine(), engine.get());
  EXPECT_EQ(g_calls.back(), "r.OnEnable");

  // A node in no scene has no scene root to move to.
  outside.AddChild("stray")->SetParent(nullptr);
  EXPECT_TRUE(log.Has("Cannot move node stray to the scene root: it is in no scene"));
  EXPECT_EQ(outside.Find("stray")->engine(), nullptr);
}

TEST_F(LifecycleTest, SystemsReadTheirOwnEngine) {
  // A system that notes the frame time it sees in OnTweens, read through its own engine() and not
  // through Time.
  struct Probe : EngineSystem {
    std::vector<float> seen;
    void OnTweens() override { seen.push_back(engine()->clock().deltaTime); }
  };
  // The engine takes over the system; the returned pointer is for looking at it afterwards.
  auto* probe = engine->AddSystem(std::make_unique<Probe>());
  EXPECT_EQ(probe->engine(), engine.get());
  engine->clock().timeScale = 0.0f;
  RunFrames(1);
  engine->clock().timeScale = 1.0f;
  // This frame holds two fixed steps, during which deltaTime is 0.02. Seeing 0.05 shows that the
  // frame's value is back by the time OnTweens runs.
  RunFrames(1, 0.05f);
  EXPECT_EQ(probe->seen, (std::vector<float>{0.0f, 0.05f})) << "the frame's own time, after the fixed steps";
}

TEST_F(LifecycleTest, TheSceneRootsAreTheChildrenOfTheEnginesRoot) {
  // Reads the names afresh at each call, so the same helper shows the list after every move.
  auto roots = [&] {
    std::vector<std::string> names;
    for (auto& r : engine->Roots()) names.push_back(r->name());
    return names;
  };
  Node* canvas = engine->CreateNode("Canvas");
  Node* zone = canvas->AddChild("DrawZone");
  Node* placed = engine->AddToScene(std::make_unique<Node>("Clone"));
  EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Clone"}));
  EXPECT_EQ(canvas->Parent(), nullptr) << "a scene root reports no parent";
  EXPECT_EQ(zone->Path(), "Canvas/DrawZone") << "paths start at the scene roots";
  EXPECT_EQ(engine->FindNode("Canvas/DrawZone"), zone);

  // The node leaves its parent and joins the end of the root list. Its old path stops working at
  // once, without a frame in between.
  zone->SetParent(nullptr);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Clone", "DrawZone"}));
  EXPECT_EQ(zone->Parent(), nullptr);
  EXPECT_EQ(engine->FindNode("DrawZone"), zone);
  EXPECT_EQ(engine->FindNode("Canvas/DrawZone"), nullptr);
  zone->SetParent(placed);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas", "Clone"}));
  EXPECT_EQ(engine->FindNode("Clone/DrawZone"), zone);

  // Roots of the same name: a path is looked for under each in turn.
  engine->CreateNode("Canvas")->AddChild("Button")->AddComponent<FixedCounter>();
  EXPECT_NE(engine->FindNode("Canvas/Button"), nullptr);
  EXPECT_NE(engine->FindObjectOfType<FixedCounter>(), nullptr);

  // Goes by pointer, so the first Canvas is removed and the second, of the same name, stays.
  engine->Destroy(canvas);
  RunFrames(1);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Clone", "Canvas"}));
  // Takes effect without a frame, unlike Destroy above, and takes DrawZone along with its parent.
  engine->DestroyImmediate(placed);
  EXPECT_EQ(roots(), (std::vector<std::string>{"Canvas"}));
}

}  // namespace
}  // namespace ib
