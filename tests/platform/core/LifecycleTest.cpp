// The frame loop: hook order, the fixed-step accumulator, activation and deferred destruction.

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace ib {
namespace {

std::vector<std::string> g_calls;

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
  LifecycleTest() { g_calls.clear(); }
};

TEST_F(LifecycleTest, HooksRunInFrameOrder) {
  Node* n = engine->CreateNode("n");
  n->AddComponent<Recorder>();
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
    engine.reset();
    engine = std::make_unique<Engine>();
    Time::SetTimeScale(c.timeScale);
    auto* counter = engine->CreateNode("n")->AddComponent<FixedCounter>();
    RunFrames(c.frames, c.dt);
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
  EXPECT_FALSE(child->activeInHierarchy());
  EXPECT_TRUE(child->activeSelf());
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnDisable"}));
  RunFrames(1);
  EXPECT_EQ(g_calls.size(), 1u) << "an inactive component must not tick";
  g_calls.clear();
  parent->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"c.OnEnable"}));
}

TEST_F(LifecycleTest, ComponentsOfAnInactiveNodeWakeWhenItIsActivated) {
  Node* n = engine->CreateNode("n");
  n->SetActive(false);
  n->AddComponent<Recorder>();
  EXPECT_TRUE(g_calls.empty());
  n->SetActive(true);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
}

TEST_F(LifecycleTest, DestructionWaitsForTheEndOfTheFrame) {
  Node* n = engine->CreateNode("n");
  auto* r = n->AddComponent<Recorder>();
  Ref<Node> ref(n);
  Ref<Recorder> rec(r);
  RunFrames(1);
  g_calls.clear();
  engine->Destroy(n);
  EXPECT_TRUE(ref) << "still there until the frame ends";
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
  EXPECT_TRUE(n->Components().empty());
}

TEST_F(LifecycleTest, ComponentAddedDuringUpdateStartsNextFrame) {
  class Spawner : public Component {
   public:
    const char* TypeName() const override { return "Spawner"; }
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      node()->AddChild("late")->AddComponent<Recorder>()->id = "late";
    }
  };
  engine->CreateNode("s")->AddComponent<Spawner>();
  RunFrames(1);
  // It wakes at once (before its id is set by the spawner).
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.Awake", "r.OnEnable"}));
  g_calls.clear();
  engine->Frame(0.001f);  // too short for a fixed step
  EXPECT_EQ(g_calls, (std::vector<std::string>{"late.Start", "late.Update", "late.LateUpdate"}));
}

TEST_F(LifecycleTest, DisabledComponentDoesNotTickButStaysAwake) {
  auto* r = engine->CreateNode("n")->AddComponent<Recorder>();
  RunFrames(1);
  g_calls.clear();
  r->SetEnabled(false);
  RunFrames(2);
  EXPECT_EQ(g_calls, (std::vector<std::string>{"r.OnDisable"}));
  r->SetEnabled(true);
  EXPECT_EQ(g_calls.back(), "r.OnEnable");
}

}  // namespace
}  // namespace ib
