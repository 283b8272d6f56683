// Bodies: forces and impulses, kinematic bodies and switching, moves, constraints, drag,
// gravity, sleep, the node <-> body placement, bodies gaining and losing shapes, and
// running the same world twice.

#include <cmath>

#include "PhysicsFixture.h"

namespace ib {
namespace {

using test::PhysicsTest;

using BodyTest = PhysicsTest;

constexpr float kDt = 0.02f;

TEST_F(BodyTest, ForceModesChangeVelocityAsTheirUnitsSay) {
  struct Case {
    ForceMode mode;
    bool kinematic;
    float expected;  // velocity after one step of a 2 kg body pushed by 10
  };
  const Case cases[] = {
      {ForceMode::FORCE, false, 10.0f / 2.0f * kDt},
      {ForceMode::ACCELERATION, false, 10.0f * kDt},
      {ForceMode::IMPULSE, false, 10.0f / 2.0f},
      {ForceMode::VELOCITY_CHANGE, false, 10.0f},
      {ForceMode::IMPULSE, true, 0.0f},
  };
  Physics::gravity = glm::vec3(0.0f);
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    Node* n = Ball("ball", {0, 0, 0});
    auto* rb = n->GetComponent<Rigidbody>();
    rb->SetMass(2.0f);
    rb->SetIsKinematic(c.kinematic);
    rb->AddForce({10, 0, 0}, c.mode);
    Steps(1);
    EXPECT_NEAR(rb->velocity().x, c.expected, 1e-4f);
    EXPECT_NEAR(n->Position().x, c.expected * kDt, 1e-4f);
    engine->DestroyImmediate(n);
  }
}

TEST_F(BodyTest, ImpulseGivenBeforeTheBodyEntersTheWorldIsKept) {
  Physics::gravity = glm::vec3(0.0f);
  Node* n = engine->CreateNode("shot");
  n->SetActive(false);
  n->AddComponent<SphereCollider>();
  auto* rb = n->AddComponent<Rigidbody>();
  rb->AddImpulse({0, 0, 3});
  n->SetActive(true);
  Steps(50);
  EXPECT_NEAR(n->Position().z, 3.0f, 1e-3f);
}

TEST_F(BodyTest, KinematicSwitchStopsFallingAndResumes) {
  Node* box = Box("box", {0, 10, 0});
  auto* rb = box->GetComponent<Rigidbody>();
  Steps(10);
  float y = box->Position().y;
  ASSERT_LT(y, 9.9f);
  rb->SetIsKinematic(true);
  Steps(20);
  EXPECT_FLOAT_EQ(box->Position().y, y);
  EXPECT_EQ(rb->velocity(), glm::vec3(0.0f));
  // While kinematic the body follows its node.
  box->SetPosition({2, 8, 0});
  Steps(1);
  EXPECT_EQ(box->Position(), glm::vec3(2, 8, 0));
  EXPECT_NEAR(rb->position().x, 2.0f, 1e-5f);
  rb->SetIsKinematic(false);
  Steps(10);
  EXPECT_LT(box->Position().y, 7.9f);
  // It starts from rest: 10 steps of gravity from standing still.
  EXPECT_NEAR(rb->velocity().y, -9.81f * 10 * kDt, 0.05f);
}

TEST_F(BodyTest, KinematicNodeMovedEachFramePushesADynamicBody) {
  Ground();
  Node* crate = Box("crate", {0, 0.5f, 0});
  Node* wall = Box("wall", {-2, 1, 0}, {0.5f, 2, 2});
  wall->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Steps(20);
  for (int i = 0; i < 60; ++i) {
    wall->SetPosition(wall->Position() + glm::vec3(0.05f, 0, 0));  // a tween would do the same
    Steps(1);
  }
  EXPECT_NEAR(wall->Position().x, 1.0f, 1e-4f);
  EXPECT_GT(crate->Position().x, wall->Position().x + 0.6f);
}

TEST_F(BodyTest, MovePositionPutsTheNodeThereAfterTheStep) {
  struct Case {
    bool kinematic;
  };
  Physics::gravity = glm::vec3(0.0f);
  for (Case c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.kinematic ? "kinematic" : "dynamic");
    Node* n = Box("mover", {0, 0, 0});
    auto* rb = n->GetComponent<Rigidbody>();
    rb->SetIsKinematic(c.kinematic);
    rb->SetVelocity({0, 1, 0});
    Steps(1);
    glm::quat turn = glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 1, 0));
    rb->MovePosition({3, 0, 0});
    rb->MoveRotation(turn);
    EXPECT_NE(n->Position().x, 3.0f);  // not before the step
    EXPECT_NEAR(rb->position().x, 3.0f, 1e-6f);
    Steps(1);
    // A dynamic body keeps its velocity through the move (it moved up during the step).
    EXPECT_NEAR(n->Position().x, 3.0f, 1e-4f);
    EXPECT_NEAR(n->Position().y, c.kinematic ? 0.0f : kDt, 1e-4f);
    EXPECT_NEAR(std::abs(glm::dot(n->Rotation(), turn)), 1.0f, 1e-5f);
    engine->DestroyImmediate(n);
  }
}

TEST_F(BodyTest, KinematicMovePositionSweepsAndPushes) {
  Physics::gravity = glm::vec3(0.0f);
  Node* pusher = Box("pusher", {0, 0, 0});
  auto* rb = pusher->GetComponent<Rigidbody>();
  rb->SetIsKinematic(true);
  Node* ball = Ball("ball", {1.2f, 0, 0}, 0.5f);
  Steps(1);
  for (int i = 1; i <= 20; ++i) {
    rb->MovePosition({0.1f * i, 0, 0});
    Steps(1);
  }
  EXPECT_NEAR(pusher->Position().x, 2.0f, 1e-4f);
  EXPECT_GT(ball->Position().x, 2.9f);
  EXPECT_GT(ball->GetComponent<Rigidbody>()->velocity().x, 1.0f);
}

TEST_F(BodyTest, MovingADynamicBodysNodeTeleportsItAndKeepsItsVelocity) {
  Physics::gravity = glm::vec3(0.0f);
  Node* ball = Ball("ball", {0, 0, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  rb->SetVelocity({3, 0, 0});
  Steps(5);
  ball->SetPosition({0, 5, 0});
  Steps(5);
  EXPECT_NEAR(ball->Position().x, 3 * 5 * kDt, 1e-4f);
  EXPECT_NEAR(ball->Position().y, 5.0f, 1e-5f);
  EXPECT_NEAR(rb->velocity().x, 3.0f, 1e-5f);
}

TEST_F(BodyTest, ConstraintsLockMovementAndTurning) {
  struct Case {
    const char* name;
    int constraints;
    glm::vec3 impulse;
    glm::vec3 torque;
    bool moves;  // along the impulse (or under gravity when none)
    bool turns;
  };
  const Case cases[] = {
      {"free falls", RIGIDBODY_CONSTRAINTS_NONE, {}, {}, true, false},
      {"frozen height does not fall", FREEZE_POSITION_Y, {}, {}, false, false},
      {"frozen x ignores a push along x", FREEZE_POSITION_X, {5, 0, 0}, {}, false, false},
      {"free turns", RIGIDBODY_CONSTRAINTS_NONE, {}, {0, 2, 0}, true, true},
      {"frozen rotation does not turn", FREEZE_ROTATION, {}, {0, 2, 0}, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* n = Box("box", {0, 10, 0});
    auto* rb = n->GetComponent<Rigidbody>();
    rb->SetConstraints(c.constraints);
    bool push = c.impulse != glm::vec3(0.0f);
    if (push) {
      rb->SetUseGravity(false);
      rb->AddImpulse(c.impulse);
    }
    if (c.torque != glm::vec3(0.0f)) rb->AddTorque(c.torque, ForceMode::IMPULSE);
    Steps(20);
    float moved = push ? std::abs(n->Position().x) : 10.0f - n->Position().y;
    EXPECT_EQ(moved > 0.1f, c.moves) << moved;
    float turned = 1.0f - std::abs(glm::dot(n->Rotation(), glm::quat(1, 0, 0, 0)));
    EXPECT_EQ(turned > 1e-4f, c.turns) << turned;
    engine->DestroyImmediate(n);
  }
}

TEST_F(BodyTest, DragSlowsABodyLikeTheGameExpects) {
  Physics::gravity = glm::vec3(0.0f);
  for (float drag : {0.0f, 1.0f, 5.0f}) {
    SCOPED_TRACE(drag);
    Node* n = Ball("ball", {0, 0, 0});
    auto* rb = n->GetComponent<Rigidbody>();
    rb->SetDrag(drag);
    rb->SetAngularDrag(0.0f);
    rb->SetVelocity({10, 0, 0});
    Steps(50);
    // Each step keeps 1 / (1 + drag * dt) of the speed.
    float expected = 10.0f * std::pow(1.0f / (1.0f + drag * kDt), 50.0f);
    EXPECT_NEAR(rb->velocity().x, expected, expected * 0.01f + 1e-4f);
    engine->DestroyImmediate(n);
  }
}

TEST_F(BodyTest, GravityCanBeSwitchedPerBodyAndChangedForTheWorld) {
  Node* floating = Ball("floating", {0, 10, 0});
  floating->GetComponent<Rigidbody>()->SetUseGravity(false);
  Node* falling = Ball("falling", {3, 10, 0});
  Steps(50);
  EXPECT_FLOAT_EQ(floating->Position().y, 10.0f);
  EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, -9.81f, 0.01f);
  Physics::gravity = glm::vec3(0, 9.81f, 0);
  Steps(100);
  EXPECT_NEAR(falling->GetComponent<Rigidbody>()->velocity().y, 9.81f, 0.02f);
  EXPECT_FLOAT_EQ(floating->Position().y, 10.0f);
}

TEST_F(BodyTest, SleepingBodyStaysUntilWoken) {
  Node* ball = Ball("ball", {0, 10, 0});
  auto* rb = ball->GetComponent<Rigidbody>();
  Steps(1);
  rb->Sleep();
  EXPECT_TRUE(rb->IsSleeping());
  float y = ball->Position().y;
  Steps(20);
  EXPECT_FLOAT_EQ(ball->Position().y, y);
  rb->WakeUp();
  EXPECT_FALSE(rb->IsSleeping());
  Steps(20);
  EXPECT_LT(ball->Position().y, y - 0.5f);
}

TEST_F(BodyTest, BodyAddedToAStaticShapeCarriesItAlong) {
  Ground();
  Node* crate = Box("crate", {0, 3, 0}, glm::vec3(1), false);
  Steps(5);
  EXPECT_FLOAT_EQ(crate->Position().y, 3.0f);
  crate->AddComponent<Rigidbody>();
  Steps(60);
  EXPECT_NEAR(crate->Position().y, 0.5f, 0.05f);
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, crate->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 1.0f, 0.05f);
}

TEST_F(BodyTest, RemovingTheBodyLeavesItsShapesStandingStill) {
  Node* crate = Box("crate", {0, 5, 0});
  Steps(10);
  float y = crate->Position().y;
  engine->DestroyImmediate(crate->GetComponent<Rigidbody>());
  Node* ball = Ball("ball", {0, y + 2, 0}, 0.25f);
  Steps(60);
  EXPECT_FLOAT_EQ(crate->Position().y, y);
  EXPECT_NEAR(ball->Position().y, y + 0.75f, 0.05f);
}

TEST_F(BodyTest, ShapeMovedUnderABodyMovesWithIt) {
  Physics::gravity = glm::vec3(0.0f);
  Node* hero = Box("hero", {0, 0, 0});
  Node* magnet = engine->CreateNode("magnet");
  magnet->SetPosition({0, 3, 0});
  auto* sphere = magnet->AddComponent<SphereCollider>();
  sphere->SetIsTrigger(true);
  Steps(2);
  magnet->SetParent(hero);
  hero->GetComponent<Rigidbody>()->SetVelocity({0, 0, 5});
  Steps(50);
  EXPECT_NEAR(magnet->Position().z, 5.0f, 1e-3f);
  EXPECT_EQ(sphere->attachedRigidbody(), hero->GetComponent<Rigidbody>());
  auto found = Physics::OverlapSphere({0, 3, 5}, 0.1f);
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0], sphere);
  EXPECT_TRUE(Physics::OverlapSphere({0, 3, 0}, 0.1f).empty());
}

TEST_F(BodyTest, ShapeMovingWithinItsBodyIsFoundWhereItNowIs) {
  Node* hero = Box("hero", {0, 0, 0}, glm::vec3(0.5f));
  hero->GetComponent<Rigidbody>()->SetIsKinematic(true);
  Node* arm = Box("arm", {0, 0, 0}, glm::vec3(0.5f), false, hero);
  Steps(1);
  arm->SetLocalPosition({3, 0, 0});
  arm->SetLocalScale({2, 2, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({3, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, arm->GetComponent<BoxCollider>());
  EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);  // half of the scaled 1 m box
  EXPECT_EQ(hit.rigidbody, hero->GetComponent<Rigidbody>());
  ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, hit));
  EXPECT_EQ(hit.collider, hero->GetComponent<BoxCollider>());
}

TEST_F(BodyTest, TheSameWorldRunsTheSameWayTwice) {
  auto run = [&]() {
    Ground();
    for (int i = 0; i < 30; ++i) {
      glm::vec3 p(static_cast<float>(i % 3) * 0.6f - 0.6f, 1.0f + static_cast<float>(i) * 0.7f,
                  static_cast<float>(i % 2) * 0.3f);
      Node* n = i % 2 ? Box("b" + std::to_string(i), p, glm::vec3(0.5f)) : Ball("s" + std::to_string(i), p, 0.3f);
      n->SetRotation(glm::angleAxis(0.3f * static_cast<float>(i), glm::normalize(glm::vec3(1, 1, 0))));
    }
    Steps(150);
    std::vector<glm::vec3> out;
    for (auto& r : engine->Roots()) {
      out.push_back(r->Position());
      out.push_back(glm::vec3(r->Rotation().x, r->Rotation().y, r->Rotation().z));
    }
    return out;
  };
  auto first = run();
  engine.reset();
  engine = std::make_unique<Engine>();
  physics = engine->AddSystem(std::make_unique<PhysicsSystem>());
  auto second = run();
  ASSERT_EQ(first.size(), second.size());
  for (std::size_t i = 0; i < first.size(); ++i) EXPECT_EQ(first[i], second[i]) << i;
  // The pile actually did something: the bodies came to rest at different heights.
  EXPECT_LT(first[2].y, 1.0f);
}

}  // namespace
}  // namespace ib
