// Contact and trigger events: when they come, in which order, who hears them, what they
// carry, and what happens when a listener destroys things from inside one.

#include <algorithm>

#include "PhysicsFixture.h"

namespace ib {
namespace {

using test::Heard;
using test::PhysicsTest;

using ContactEventTest = PhysicsTest;

TEST_F(ContactEventTest, LandingBoxEntersStaysAndExitsWhenLifted) {
  Node* ground = Ground();
  Node* box = Box("box", {0, 1.0f, 0});
  Listen(ground, "ground");
  Listen(box, "box");
  Steps(60);

  auto boxKinds = KindsOf("box");
  ASSERT_GE(boxKinds.size(), 2u);
  EXPECT_EQ(boxKinds.front(), "enter Ground");
  EXPECT_TRUE(std::all_of(boxKinds.begin() + 1, boxKinds.end(), [](auto& k) { return k == "stay Ground"; }));
  EXPECT_EQ(Count("ground", "enter"), 1);
  // One stay per step after the landing, for both sides.
  long long entered = 0;
  for (const Heard& h : heard) {
    if (h.receiver == "box" && h.kind == "enter") entered = h.step;
  }
  EXPECT_EQ(Count("box", "stay"), static_cast<int>(engine->fixedStepCount() - 1 - entered));
  EXPECT_EQ(Count("ground", "stay"), Count("box", "stay"));
  EXPECT_NEAR(box->Position().y, 0.5f, 0.05f);

  heard.clear();
  box->SetPosition({0, 5, 0});
  Steps(5);
  EXPECT_EQ(KindsOf("box"), (std::vector<std::string>{"exit Ground"}));
  EXPECT_EQ(KindsOf("ground"), (std::vector<std::string>{"exit box"}));
}

TEST_F(ContactEventTest, EnterCarriesTheOtherSideAndContactSeenFromTheReceiver) {
  Node* ground = Ground();
  Node* box = Box("box", {0, 2.0f, 0});
  Listen(ground, "ground");
  Listen(box, "box");
  Steps(50);

  auto first = [&](const std::string& who) {
    for (const Heard& h : heard) {
      if (h.receiver == who && h.kind == "enter") return h;
    }
    return Heard{};
  };
  Heard b = first("box"), g = first("ground");
  ASSERT_EQ(b.kind, "enter");
  ASSERT_EQ(g.kind, "enter");
  EXPECT_EQ(b.step, g.step);
  // The shape that entered the world first hears first.
  auto gi = std::find_if(heard.begin(), heard.end(), [](auto& h) { return h.receiver == "ground"; });
  auto bi = std::find_if(heard.begin(), heard.end(), [](auto& h) { return h.receiver == "box"; });
  EXPECT_LT(gi - heard.begin(), bi - heard.begin());

  EXPECT_GT(b.contacts, 0);
  EXPECT_NEAR(b.normal.y, 1.0f, 1e-3f);   // pushes the box up
  EXPECT_NEAR(g.normal.y, -1.0f, 1e-3f);  // and the ground down
  EXPECT_EQ(b.otherBody, "");
  EXPECT_EQ(g.otherBody, "box");
  // The box fell about 1.5 m: it met the ground at over 4 m/s, which the ground sees as
  // the box coming down and the box sees as the ground coming up.
  EXPECT_GT(b.relativeVelocity.y, 4.0f);
  EXPECT_LT(g.relativeVelocity.y, -4.0f);
  EXPECT_GT(b.impulse.y, 0.0f);
  EXPECT_LT(g.impulse.y, 0.0f);
}

TEST_F(ContactEventTest, ShapeOnAChildNodeIsHeardByItsNodeAndByTheBodyNode) {
  Node* ground = Ground();
  Node* hero = engine->CreateNode("hero");
  hero->SetPosition({0, 2, 0});
  hero->AddComponent<Rigidbody>();
  Node* foot = engine->CreateNode("foot", hero);
  foot->SetLocalPosition({0, -0.5f, 0});
  foot->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
  engine->CreateNode("hand", hero);
  Listen(ground, "ground");
  Listen(hero, "hero");
  Listen(foot, "foot");
  Steps(60);

  ASSERT_FALSE(KindsOf("foot").empty());
  EXPECT_EQ(KindsOf("foot").front(), "enter Ground");
  EXPECT_EQ(KindsOf("hero"), KindsOf("foot"));
  for (const Heard& h : heard) {
    if (h.receiver == "hero" || h.receiver == "foot") {
      EXPECT_EQ(h.thisShape, "foot");
    } else if (h.receiver == "ground") {
      EXPECT_EQ(h.other, "foot");
      EXPECT_EQ(h.otherBody, "hero");
    }
  }
  // The body rests on its shape, which hangs 0.5 below the body's node.
  EXPECT_NEAR(hero->Position().y, 0.75f, 0.05f);
}

TEST_F(ContactEventTest, TriggerVolumeReportsEnterStayExitAndLetsThingsThrough) {
  Node* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, false);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Node* ball = Ball("ball", {0, 2, 0}, 0.25f);
  Listen(zone, "zone");
  Listen(ball, "ball");
  Steps(60);

  auto zoneKinds = KindsOf("zone");
  ASSERT_GE(zoneKinds.size(), 3u);
  EXPECT_EQ(zoneKinds.front(), "trigger-enter ball");
  EXPECT_EQ(zoneKinds.back(), "trigger-exit ball");
  for (std::size_t i = 1; i + 1 < zoneKinds.size(); ++i) {
    EXPECT_EQ(zoneKinds[i], "trigger-stay ball");
  }
  auto ballKinds = KindsOf("ball");
  ASSERT_EQ(ballKinds.size(), zoneKinds.size());
  EXPECT_EQ(ballKinds.front(), "trigger-enter zone");
  // Stays come on every step between enter and exit.
  std::vector<long long> steps;
  for (const Heard& h : heard) {
    if (h.receiver == "zone") steps.push_back(h.step);
  }
  for (std::size_t i = 1; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i], steps[i - 1] + 1);
  }
  EXPECT_LT(ball->Position().y, -1.0f);
}

// Which kinds of pairs report anything: something must move, and two things that do not
// move by physics only meet when one is a trigger and one is kinematic.
TEST_F(ContactEventTest, PairKindsThatReport) {
  enum Kind { STATIC, KINEMATIC, DYNAMIC };
  struct Case {
    const char* name;
    Kind a;
    bool aTrigger;
    Kind b;
    bool bTrigger;
    const char* heard;  // first event A hears, "" for none
  };
  const Case cases[] = {
      {"dynamic on static", DYNAMIC, false, STATIC, false, "enter"},
      {"dynamic on dynamic", DYNAMIC, false, DYNAMIC, false, "enter"},
      {"kinematic on static", KINEMATIC, false, STATIC, false, ""},
      {"kinematic on kinematic", KINEMATIC, false, KINEMATIC, false, ""},
      {"static in static trigger", STATIC, false, STATIC, true, ""},
      {"kinematic in static trigger", KINEMATIC, false, STATIC, true, "trigger-enter"},
      {"dynamic trigger in static trigger", DYNAMIC, true, STATIC, true, "trigger-enter"},
      {"kinematic trigger on kinematic", KINEMATIC, true, KINEMATIC, false, "trigger-enter"},
      {"dynamic trigger on static", DYNAMIC, true, STATIC, false, "trigger-enter"},
  };
  Physics::gravity = glm::vec3(0.0f);
  auto make = [&](const char* name, Kind k, bool trigger, glm::vec3 p) {
    Node* n = Box(name, p, glm::vec3(1), k != STATIC);
    n->GetComponent<BoxCollider>()->SetIsTrigger(trigger);
    if (k == KINEMATIC) n->GetComponent<Rigidbody>()->SetIsKinematic(true);
    Listen(n, name);
    return n;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Node* a = make("a", c.a, c.aTrigger, {0, 0, 0});
    Node* b = make("b", c.b, c.bTrigger, {0, 0.5f, 0});
    Steps(1);
    auto kinds = KindsOf("a");
    EXPECT_EQ(kinds.empty() ? std::string() : kinds.front(), std::string(c.heard) + (*c.heard ? " b" : ""));
    EXPECT_EQ(KindsOf("b").size(), kinds.size());
    engine->DestroyImmediate(a);
    engine->DestroyImmediate(b);
  }
}

TEST_F(ContactEventTest, TriggerOnAMovingBodyMeetsAStaticTrigger) {
  Physics::gravity = glm::vec3(0.0f);
  Node* hero = Box("hero", {0, 0, 0});
  Node* magnet = engine->CreateNode("magnet", hero);
  auto* sphere = magnet->AddComponent<SphereCollider>();
  sphere->SetRadius(2.0f);
  sphere->SetIsTrigger(true);
  Node* coin = Box("coin", {4.5f, 0, 0}, glm::vec3(0.5f), false);
  coin->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Listen(hero, "hero");
  Listen(magnet, "magnet");
  Listen(coin, "coin");
  hero->GetComponent<Rigidbody>()->SetVelocity({5, 0, 0});
  Steps(30);  // 3 m travelled: the sphere's edge reaches the coin's near side after 2.25 m

  EXPECT_EQ(Count("magnet", "trigger-enter"), 1);
  EXPECT_EQ(Count("hero", "trigger-enter"), 1);
  EXPECT_EQ(Count("coin", "trigger-enter"), 1);
  for (const Heard& h : heard) {
    if (h.receiver == "coin") {
      EXPECT_EQ(h.other, "magnet");
    } else if (h.receiver == "magnet") {
      EXPECT_EQ(h.other, "coin");
    }
  }
  EXPECT_NEAR(hero->Position().x, 3.0f, 0.05f);
}

TEST_F(ContactEventTest, DisabledShapeEndsItsContactsAndEntersAgainWhenEnabled) {
  Physics::gravity = glm::vec3(0.0f);
  Node* a = Box("a", {0, 0, 0});
  Node* b = Box("b", {0, 0.9f, 0}, glm::vec3(1), false);
  Listen(a, "a");
  Listen(b, "b");
  Steps(3);
  ASSERT_EQ(Count("a", "enter"), 1);
  heard.clear();
  b->GetComponent<BoxCollider>()->SetEnabled(false);
  Steps(2);
  EXPECT_TRUE(heard.empty());
  a->SetPosition({0, 0, 0});
  b->GetComponent<BoxCollider>()->SetEnabled(true);
  Steps(1);
  EXPECT_EQ(KindsOf("a"), (std::vector<std::string>{"enter b"}));
}

// Listeners that destroy, deactivate or disable from inside an event. The ball lands on
// the seam of two blocks, so the same step carries a second pair with the ball in it.
TEST_F(ContactEventTest, DestroyingFromInsideAnEventLeavesTheWorldSound) {
  struct Case {
    const char* name;
    bool ballActs;  // the ball acts in its own event; otherwise the left block acts on it
    std::function<void(Engine&, Node* ball)> act;
    bool ballGone;    // no longer in the scene at all
    bool exitsAfter;  // the ball's contacts end (with exits) in the next step
  };
  const Case cases[] = {
      {"ball destroys its node", true, [](Engine& e, Node* ball) { e.Destroy(ball); }, true, false},
      {"ball deactivates its node", true, [](Engine&, Node* ball) { ball->SetActive(false); }, false, false},
      {"ball switches its shape off", true,
       [](Engine&, Node* ball) { ball->GetComponent<SphereCollider>()->SetEnabled(false); }, false, false},
      {"block destroys the ball at once", false, [](Engine& e, Node* ball) { e.DestroyImmediate(ball); }, true,
       false},
      // The ball's shape stays, now static: static shapes report nothing to each other.
      {"block destroys the ball's body", false,
       [](Engine& e, Node* ball) { e.DestroyImmediate(ball->GetComponent<Rigidbody>()); }, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    heard.clear();
    Node* left = Box("left", {-0.5f, 0, 0}, glm::vec3(1), false);
    Node* right = Box("right", {0.5f, 0, 0}, glm::vec3(1), false);
    Node* ball = Ball("ball", {0, 1.0f, 0}, 0.3f);
    Listen(left, "left");
    Listen(right, "right");
    auto* ballEar = Listen(ball, "ball");
    bool acted = false;
    auto act = [&, ball](const std::string& kind) {
      if (acted || kind != "enter") return;
      acted = true;
      c.act(*engine, ball);
    };
    if (c.ballActs) {
      ballEar->then = act;
    } else {
      left->GetComponent<test::ContactRecorder>()->then = act;
    }
    Steps(40);
    EXPECT_TRUE(acted);
    // Nothing heard about the ball after the step where it acted, by anyone.
    long long at = -1;
    for (const Heard& h : heard) {
      if (h.kind == "enter" && at < 0) at = h.step;
    }
    for (const Heard& h : heard) {
      if (h.other != "ball" && h.receiver != "ball") continue;
      if (c.exitsAfter && h.kind == "exit") {
        EXPECT_EQ(h.step, at + 1) << h.receiver;
      } else {
        EXPECT_EQ(h.step, at) << h.receiver << " " << h.kind;
      }
    }
    EXPECT_EQ(Count("left", "enter"), 1);
    if (c.ballGone && !c.ballActs) {
      EXPECT_EQ(Count("ball", "enter"), 0);
    }
    bool inScene = false;
    for (auto& r : engine->Roots()) inScene |= r.get() == ball;
    EXPECT_EQ(inScene, !c.ballGone);
    if (inScene) engine->DestroyImmediate(ball);
    engine->DestroyImmediate(left);
    engine->DestroyImmediate(right);
    Steps(1);
    EXPECT_EQ(physics->bodyCount(), 0u);
    EXPECT_EQ(physics->colliderCount(), 0u);
  }
}

TEST_F(ContactEventTest, TriggerThatDestroysWhatEntersIt) {
  Node* zone = Box("zone", {0, 0, 0}, {2, 1, 2}, false);
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Ball("a", {-0.5f, 2, 0}, 0.25f);
  Ball("b", {0.5f, 2, 0}, 0.25f);
  auto* ear = Listen(zone, "zone");
  ear->then = [&](const std::string& kind) {
    if (kind != "trigger-enter") return;
    // Both balls enter in the same step; the first one heard goes at once.
    for (auto& r : engine->Roots()) {
      if (r->name() == heard.back().other) {
        engine->DestroyImmediate(r.get());
        break;
      }
    }
  };
  Steps(60);
  EXPECT_EQ(Count("zone", "trigger-enter"), 2);
  EXPECT_EQ(Count("zone", "trigger-stay"), 0);
  EXPECT_EQ(Count("zone", "trigger-exit"), 0);
  EXPECT_EQ(engine->Roots().size(), 1u);
}

}  // namespace
}  // namespace ib
