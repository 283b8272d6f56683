// Baking the surface from marked shapes, and the questions asked of it: the nearest point
// and the walking path.

#include <cmath>

#include "NavFixture.h"
#include "platform/physics/MeshCollider.h"

namespace ib {
namespace {

using test::NavTest;

using BakeTest = NavTest;

TEST_F(BakeTest, MarkedShapesMakeTheSurfaceAndObstaclesCutHoles) {
  struct Case {
    const char* name;
    glm::vec3 probe;
    bool onSurface;  // the surface lies within 0.3 of the probe
  };
  Floor();
  Block("crate", {0, 0, 0}, {2, 2, 2});
  Block("loose", {6, 0, 0}, {2, 2, 2}, false);  // no marker: neither floor nor hole
  Node* rock = Block("rock", {-6, 0, 0}, {2, 2, 2}, false);
  rock->SetLayer(Layers::IndexOf("Destroyable"));
  surface->obstacleLayers = static_cast<int>(Layers::Mask({"Destroyable"}));
  Node* zone = Block("zone", {0, 0, 6}, {3, 2, 3});
  zone->GetComponent<BoxCollider>()->SetIsTrigger(true);  // triggers are not obstacles
  ASSERT_TRUE(surface->Bake());
  const Case cases[] = {
      {"open floor", {5, 0, 5}, true},
      {"inside the marked crate", {0, 0, 0}, false},
      {"beside the crate, within an agent's radius", {1.3f, 0, 0}, false},
      {"clear of the crate", {2.0f, 0, 0}, true},
      {"under the unmarked box", {6, 0, 0}, true},
      {"inside the box on an obstacle layer", {-6, 0, 0}, false},
      {"under the trigger", {0, 0, 6}, true},
      {"past the floor's edge", {12, 0, 0}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NavMeshHit hit;
    bool found = NavMesh::SamplePosition(c.probe, hit, 0.3f);
    EXPECT_EQ(found, c.onSurface);
    if (found) {
      EXPECT_NEAR(hit.position.y, 0.0f, 0.15f);
      EXPECT_LE(hit.distance, 0.3f);
    }
  }
  // The nearest point to the crate's middle is on its edge, an agent's radius out.
  NavMeshHit hit;
  ASSERT_TRUE(NavMesh::SamplePosition({0, 0, 0}, hit, 3.0f));
  EXPECT_GE(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 1.5f - 0.05f);
  EXPECT_LE(std::max(std::abs(hit.position.x), std::abs(hit.position.z)), 1.8f);
}

TEST_F(BakeTest, NothingWalkableBakesNothing) {
  Block("crate", {0, 0, 0}, {2, 2, 2});
  EXPECT_FALSE(surface->Bake());
  EXPECT_TRUE(log.Has("nothing is marked walkable", true));
  EXPECT_EQ(NavMesh::current(), nullptr);
  NavMeshHit hit;
  EXPECT_FALSE(NavMesh::SamplePosition({0, 0, 0}, hit, 100.0f));
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 0, 0}, {1, 0, 1}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_INVALID);
}

TEST_F(BakeTest, FloorTooNarrowForAnAgentBakesNothing) {
  Floor({0.8f, 20});
  EXPECT_FALSE(surface->Bake());
  EXPECT_TRUE(log.Has("Navigation bake of Level", true));
}

TEST_F(BakeTest, PathGoesAroundAWallThroughItsGap) {
  Floor();
  // A wall across the level with a gap at the far end (z from 6 to 10 is open).
  Block("wall", {0, 0, -2}, {1, 2, 16});
  ASSERT_TRUE(surface->Bake());
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, 0}, {5, 0, 0}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_COMPLETE);
  ASSERT_GE(path.corners.size(), 3u);
  EXPECT_NEAR(path.corners.front().x, -5.0f, 0.05f);
  EXPECT_NEAR(path.corners.back().x, 5.0f, 0.05f);
  // It bends round the wall's open end, keeping an agent's radius from it.
  float furthestZ = -100;
  for (const glm::vec3& c : path.corners) {
    furthestZ = std::max(furthestZ, c.z);
    bool inWall = std::abs(c.x) < 0.5f + 0.45f && c.z < 6.0f + 0.45f;
    EXPECT_FALSE(inWall) << c.x << ", " << c.z;
  }
  EXPECT_GT(furthestZ, 6.4f);
  EXPECT_GT(path.Length(), 2.0f * std::sqrt(25.0f + 36.0f) - 0.5f);
}

TEST_F(BakeTest, PathToAPlaceThatCannotBeReachedEndsAsNearAsPossible) {
  Floor();
  // A pen closed on all sides around (6, 6).
  Block("north", {6, 0, 8}, {5, 2, 0.6f});
  Block("south", {6, 0, 4}, {5, 2, 0.6f});
  Block("east", {8, 0, 6}, {0.6f, 2, 5});
  Block("west", {4, 0, 6}, {0.6f, 2, 5});
  ASSERT_TRUE(surface->Bake());
  NavMeshHit inside;
  ASSERT_TRUE(NavMesh::SamplePosition({6, 0, 6}, inside, 0.3f));  // the pen's floor exists
  NavMeshPath path;
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {6, 0, 6}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_PARTIAL);
  glm::vec3 end = path.corners.back();
  // Outside the pen, against its wall: within the wall's half width plus an agent's radius
  // and a cell or two.
  EXPECT_FALSE(end.x > 4.3f && end.x < 7.7f && end.z > 4.3f && end.z < 7.7f);
  EXPECT_LT(glm::length(glm::vec2(end.x - 6, end.z - 6)), 2.0f + 0.3f + 0.6f + 0.5f);
  // A goal inside an obstacle is partial too; one on open floor is complete.
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {8, 0, 6}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_PARTIAL);
  ASSERT_TRUE(NavMesh::CalculatePath({-5, 0, -5}, {-2, 0, 7}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_COMPLETE);
}

TEST_F(BakeTest, StartOffTheSurfaceHasNoPath) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  NavMeshPath path;
  EXPECT_FALSE(NavMesh::CalculatePath({0, 50, 0}, {1, 0, 1}, path));
  EXPECT_FALSE(NavMesh::CalculatePath({std::nanf(""), 0, 0}, {1, 0, 1}, path));
  EXPECT_EQ(path.status, NavMeshPathStatus::PATH_INVALID);
}

TEST_F(BakeTest, MeshFloorOfEitherWindingIsWalkable) {
  for (bool flipped : {false, true}) {
    SCOPED_TRACE(flipped ? "flipped" : "as made");
    Node* floor = engine->CreateNode("MeshFloor", level);
    floor->AddComponent<NavWalkable>();
    std::vector<glm::vec3> v = {{-5, 0, -5}, {5, 0, -5}, {5, 0, 5}, {-5, 0, 5}};
    std::vector<std::uint32_t> idx = flipped ? std::vector<std::uint32_t>{0, 1, 2, 0, 2, 3}
                                             : std::vector<std::uint32_t>{0, 2, 1, 0, 3, 2};
    floor->AddComponent<MeshCollider>()->SetMesh(v, idx);
    ASSERT_TRUE(surface->Bake());
    NavMeshHit hit;
    EXPECT_TRUE(NavMesh::SamplePosition({1, 0, 1}, hit, 0.2f));
    engine->DestroyImmediate(floor);
  }
}

TEST_F(BakeTest, SurfaceGoingAwayTakesTheSurfaceWithIt) {
  Floor();
  ASSERT_TRUE(surface->Bake());
  ASSERT_NE(NavMesh::current(), nullptr);
  NavMeshAgent* agent = Agent("enemy", {0, 0, 0});
  ASSERT_TRUE(agent->isOnNavMesh());
  engine->DestroyImmediate(level);
  EXPECT_EQ(NavMesh::current(), nullptr);
  EXPECT_FALSE(agent->isOnNavMesh());
  EXPECT_FALSE(agent->SetDestination({3, 0, 3}));
  RunFrames(5);
}

}  // namespace
}  // namespace ib
