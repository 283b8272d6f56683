// Shapes: meshes that cannot make a shape, meshes that can, sizes and triggers changed at
// run time, and node scale.

#include <cmath>

#include "PhysicsFixture.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/MeshCollider.h"

namespace ib {
namespace {

using test::PhysicsTest;

using ShapeTest = PhysicsTest;

// Corners of a unit cube around the origin, ordered by the bits of i: bit 0 is x, bit 1 is y, bit
// 2 is z, so i = 6 is (-0.5, 0.5, 0.5). CubeTriangles relies on this order.
std::vector<glm::vec3> CubePoints() {
  std::vector<glm::vec3> v;
  for (int i = 0; i < 8; ++i) v.push_back({i & 1 ? 0.5f : -0.5f, i & 2 ? 0.5f : -0.5f, i & 4 ? 0.5f : -0.5f});
  return v;
}

// Indices into CubePoints, three to a triangle and two triangles to a face. The last six use
// corners 1, 3, 5 and 7, the face at x 0.5.
std::vector<std::uint32_t> CubeTriangles() {
  return {0, 1, 3, 0, 3, 2, 4, 7, 5, 4, 6, 7, 0, 4, 5, 0, 5, 1, 2, 3, 7, 2, 7, 6, 0, 2, 6, 0, 6, 4, 1, 5, 7, 1, 7, 3};
}

// Counts only captured warnings whose text begins with the collider's prefix, so warnings from
// elsewhere do not upset the exact counts in the test.
int MeshWarnings() {
  int n = 0;
  for (const LogLine& l : Log::Captured()) n += l.level == LogLevel::Warning && l.text.find("MeshCollider on") == 0;
  return n;
}

TEST_F(ShapeTest, MeshesThatCannotMakeAShapeWarnOnceAndLetThingsThrough) {
  const float nan = std::nanf("");
  struct Case {
    const char* name;
    std::vector<glm::vec3> points;
    // Read in threes. In "triangles without area", 0 0 1 and 1 2 2 each repeat a corner; in
    // "indices past the points", 7 points beyond a list of three.
    std::vector<std::uint32_t> indices;
    const char* why;
  };
  const Case cases[] = {
      {"no points", {}, {}, "no points"},
      {"one point", {{0, 0, 0}}, {}, "only 1 point"},
      {"two points", {{0, 0, 0}, {1, 0, 0}}, {}, "only 2 point"},
      {"all in one place", {{1, 1, 1}, {1, 1, 1}, {1, 1, 1}, {1, 1, 1}}, {}, "in one place"},
      {"on one line", {{0, 0, 0}, {1, 1, 0}, {2, 2, 0}, {-3, -3, 0}, {0.5f, 0.5f, 0}}, {}, "on one line"},
      {"not numbers", {{0, 0, 0}, {1, 0, 0}, {0, nan, 1}, {0, 1, 0}}, {}, "not numbers"},
      {"triangles without area", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 0, 1, 1, 2, 2}, "no triangle"},
      {"indices past the points", {{0, 0, 0}, {1, 0, 0}, {0, 0, 1}}, {0, 1, 7}, "no triangle"},
  };
  for (const Case& c : cases) {
    // Bad points must be refused in both modes.
    for (bool convex : {false, true}) {
      // A convex hull has no triangles to be wrong about.
      if (convex && std::string(c.why) == "no triangle") continue;
      SCOPED_TRACE(std::string(c.name) + (convex ? " (convex)" : " (triangles)"));
      Log::StartCapture();
      Node* piece = engine->CreateNode("piece");
      auto* mesh = piece->AddComponent<MeshCollider>();
      mesh->SetConvex(convex);
      mesh->SetMesh(c.points, c.indices);
      Node* ball = Ball("ball", {0.2f, 2, 0.2f}, 0.2f);
      Steps(40);
      EXPECT_FALSE(mesh->HasShape());
      EXPECT_LT(ball->Position().y, -1.0f);
      // Still one after forty steps: the warning belongs to the mesh that was set and is not
      // repeated each step.
      EXPECT_EQ(MeshWarnings(), 1);
      EXPECT_TRUE(Log::Contains(c.why, true));
      // A usable mesh set later makes the shape.
      mesh->SetMesh(CubePoints(), CubeTriangles());
      // No step has run since SetMesh, so the shape must already be there when asked for.
      EXPECT_TRUE(mesh->HasShape());
      EXPECT_EQ(MeshWarnings(), 1);
      engine->DestroyImmediate(piece);
      engine->DestroyImmediate(ball);
    }
  }
}

TEST_F(ShapeTest, UsableMeshesStopWhatFallsOnThem) {
  struct Case {
    const char* name;
    std::vector<glm::vec3> points;
    std::vector<std::uint32_t> indices;
    // The flat quad has no thickness at all, yet as a convex shape it must still carry the ball.
    bool convex;
    float top;  // the height a ball comes to rest on
  };
  const Case cases[] = {
      {"convex tetrahedron", {{-1, 0, -1}, {1, 0, -1}, {0, 0, 1}, {0, 1, 0}}, {}, true, 1.0f},
      {"flat convex quad", {{-2, 0, -2}, {2, 0, -2}, {2, 0, 2}, {-2, 0, 2}}, {}, true, 0.0f},
      {"triangle floor", {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}}, {0, 2, 1, 0, 3, 2}, false, 0.0f},
      {"triangle cube", CubePoints(), CubeTriangles(), false, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* piece = engine->CreateNode("piece");
    auto* mesh = piece->AddComponent<MeshCollider>();
    mesh->SetConvex(c.convex);
    mesh->SetMesh(c.points, c.indices);
    Node* ball = Ball("ball", {0, 2, 0}, 0.2f);
    Steps(60);
    EXPECT_TRUE(mesh->HasShape());
    // The ball's centre rests one radius above the top, for example 1.0 + 0.2 = 1.2 on the tip of
    // the tetrahedron, which lies exactly under the ball.
    EXPECT_NEAR(ball->Position().y, c.top + 0.2f, 0.06f);
    engine->DestroyImmediate(piece);
    engine->DestroyImmediate(ball);
  }
  for (const LogLine& l : Log::Captured()) EXPECT_NE(l.level, LogLevel::Warning) << l.text;
}

TEST_F(ShapeTest, TriangleMeshOnAMovingBodyUsesItsHull) {
  Ground();
  Node* rock = engine->CreateNode("rock");
  rock->SetPosition({0, 3, 0});
  auto* mesh = rock->AddComponent<MeshCollider>();
  mesh->SetMesh(CubePoints(), CubeTriangles());
  // The mesh was set as plain triangles and not marked convex. Having a body that moves is what
  // makes the collider use the hull, and it says so in a warning.
  rock->AddComponent<Rigidbody>();
  Steps(80);
  // The cube reaches 0.5 below its centre and the ground's top is at 0.
  EXPECT_NEAR(rock->Position().y, 0.5f, 0.06f);
  EXPECT_TRUE(Log::Contains("convex hull is used", true));
}

TEST_F(ShapeTest, BoxResizedAtRunTimeTakesItsNewSize) {
  struct Case {
    const char* name;
    bool onBody;  // the box hangs on a kinematic body (the hero's own box)
    bool onChild; // on a node below the body's node
  };
  const Case cases[] = {{"static box", false, false}, {"box on a body", true, false}, {"box on a child", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Node* owner = engine->CreateNode("owner");
    // Kinematic, so gravity does not pull the box away before the ball arrives.
    if (c.onBody) owner->AddComponent<Rigidbody>()->SetIsKinematic(true);
    Node* holder = c.onChild ? engine->CreateNode("holder", owner) : owner;
    auto* box = holder->AddComponent<BoxCollider>();
    // Reaches only to x 0.1, while the ball falls between x 1.25 and 1.75, so at this size it
    // would miss.
    box->SetSize({0.2f, 1, 0.2f});
    Node* ball = Ball("ball", {1.5f, 3, 0}, 0.25f);
    // Short enough that the ball is still above the box when it grows, and long enough that the
    // small shape has already been simulated.
    Steps(10);
    // Sized by code after drawing: now wide enough to catch the ball.
    box->SetSize({4, 1, 4});
    // The box is 1 high, so a centre at -0.5 puts its top at 0 and the ball comes to rest at its
    // radius, 0.25.
    box->SetCenter({0, -0.5f, 0});
    Steps(60);
    EXPECT_NEAR(ball->Position().y, 0.25f, 0.05f);
    BoundingBox b = box->bounds();
    EXPECT_NEAR(b.min().x, -2.0f, 0.05f);
    EXPECT_NEAR(b.max().y, 0.0f, 0.05f);
    EXPECT_NEAR(b.size().z, 4.0f, 0.1f);
    engine->DestroyImmediate(owner);
    engine->DestroyImmediate(ball);
  }
}

TEST_F(ShapeTest, NodeScaleScalesShapes) {
  Node* ball = Ball("ball", {0, 0, 0}, 0.5f, false);
  // The ray runs along z, where the scale is 2. The expected radius is still 0.5 * 3 = 1.5,
  // because a sphere stays round and uses one scale for all axes.
  ball->SetLocalScale({3, 1, 2});
  RaycastHit hit;
  ASSERT_TRUE(Physics::Raycast({0, 0, -10}, {0, 0, 1}, hit));
  EXPECT_NEAR(hit.distance, 10 - 1.5f, 1e-3f);  // a sphere takes the largest scale
  ball->SetLocalScale({0, 0, 0});                  // tweened up from nothing: tiny, not broken
  EXPECT_TRUE(ball->GetComponent<SphereCollider>()->HasShape());
  // Passing 0.01 beside the centre is already a miss, so the shape that remains has to be smaller
  // than that.
  EXPECT_FALSE(Physics::Raycast({0.01f, 0, -10}, {0, 0, 1}, hit));
  engine->DestroyImmediate(ball);

  // Axis 0, 1 and 2 are x, y and z. Each capsule is probed along all three, so a wrong direction
  // shows up both as too short on one axis and too long on another.
  for (int axis = 0; axis < 3; ++axis) {
    SCOPED_TRACE(axis);
    Node* n = engine->CreateNode("capsule");
    auto* cap = n->AddComponent<CapsuleCollider>();
    cap->SetRadius(0.5f);
    cap->SetHeight(3.0f);
    cap->SetDirection(axis);
    for (int probe = 0; probe < 3; ++probe) {
      glm::vec3 from(0.0f), dir(0.0f);
      from[probe] = -10;
      dir[probe] = 1;
      ASSERT_TRUE(Physics::Raycast(from, dir, hit));
      // The height of 3 includes the round ends, so the surface is 1.5 from the centre along the
      // capsule's axis and one radius, 0.5, across it: distances of 8.5 and 9.5.
      EXPECT_NEAR(hit.distance, 10 - (probe == axis ? 1.5f : 0.5f), 3e-3f);
    }
    engine->DestroyImmediate(n);
  }
}

TEST_F(ShapeTest, GroundTurnedIntoATriggerLetsTheBoxFallThrough) {
  Node* ground = Ground();
  Node* box = Box("box", {0, 1, 0});
  Listen(box, "box");
  Steps(40);
  ASSERT_NEAR(box->Position().y, 0.5f, 0.05f);
  // Drops the landing events, so the first entry left is whatever the change to a trigger caused.
  heard.clear();
  ground->GetComponent<BoxCollider>()->SetIsTrigger(true);
  Steps(40);
  // Below -0.5 the whole unit box is under the ground's top at 0.
  EXPECT_LT(box->Position().y, -0.5f);
  auto kinds = KindsOf("box");
  ASSERT_FALSE(kinds.empty());
  EXPECT_EQ(kinds.front(), "trigger-enter Ground");
  // The contact ended by the switch is not reported as a collision exit; the box hears only of the
  // trigger.
  EXPECT_EQ(Count("box", "exit"), 0);
}

}  // namespace
}  // namespace ib
