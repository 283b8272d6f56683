// The tube built along a stroke: its size, closed ends, bounds, and what it does with odd
// point lists (one point, none, not-a-number points).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "MeshChecks.h"
#include "TestEngine.h"
#include "platform/core/Clone.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"

namespace ib::test {
namespace {

// A gently bending stroke (bends wider than the tube, as drawn strokes are).
std::vector<glm::vec3> Wave(int n) {
  std::vector<glm::vec3> p;
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) / std::max(1, n - 1);
    p.push_back({t * 2.0f, std::sin(t * 5.0f) * 0.3f, std::cos(t * 5.0f) * 0.2f});
  }
  return p;
}

Mesh Build(const std::vector<glm::vec3>& pts, float radius = 0.1f, TubeCaps caps = TubeCaps::BOTH,
           int* dropped = nullptr) {
  TubeShape s;
  s.points = pts.data();
  s.count = pts.size();
  s.radius = radius;
  s.caps = caps;
  Mesh m;
  int d = BuildTube(s, m);
  if (dropped) *dropped = d;
  return m;
}

struct CountCase {
  int points;
  TubeCaps caps;
};

class TubeCounts : public ::testing::TestWithParam<CountCase> {};

// 12 edges make rings of 13 vertices (the seam is doubled for the texture); a cap is four
// rings and a pole.
TEST_P(TubeCounts, VertexAndTriangleCountsFollowTheRings) {
  auto [n, caps] = GetParam();
  Mesh m = Build(Wave(n), 0.1f, caps);
  int capCount = caps == TubeCaps::BOTH ? 2 : caps == TubeCaps::NONE ? 0 : 1;
  EXPECT_EQ(m.vertices.size(), static_cast<std::size_t>(13 * n + capCount * (4 * 13 + 1)));
  EXPECT_EQ(m.triangleCount(), static_cast<std::size_t>(24 * (n - 1) + capCount * (3 * 24 + 12)));
  for (auto i : m.indices) ASSERT_LT(i, m.vertices.size());
  EXPECT_EQ(InwardTriangles(m), 0);
}

INSTANTIATE_TEST_SUITE_P(Strokes, TubeCounts,
                         ::testing::Values(CountCase{2, TubeCaps::BOTH}, CountCase{5, TubeCaps::BOTH},
                                           CountCase{400, TubeCaps::BOTH}, CountCase{7, TubeCaps::START},
                                           CountCase{7, TubeCaps::NONE}));

TEST(TubeMesh, CappedTubesAreClosedSurfaces) {
  for (int n : {1, 2, 3, 60}) {
    SCOPED_TRACE(n);
    Mesh m = Build(Wave(n));
    EXPECT_EQ(ClosedSurfaceProblem(m), "");
    EXPECT_EQ(InwardTriangles(m), 0);
  }
  // Without caps the ends stay open.
  EXPECT_EQ(ClosedSurfaceProblem(Build(Wave(5), 0.1f, TubeCaps::NONE)), "an open edge");
}

TEST(TubeMesh, SharpTurnsStayClosedAndOutward) {
  // A stroke that doubles back on itself and one with a right angle.
  std::vector<glm::vec3> zigzag = {{0, 0, 0}, {1, 0, 0}, {0.2f, 0.01f, 0}, {1, 1, 0}, {1, 2, 0}};
  Mesh m = Build(zigzag, 0.05f);
  EXPECT_EQ(ClosedSurfaceProblem(m), "");
  for (auto& v : m.vertices) EXPECT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
}

// Distance from a point to the line through a and b.
float DistanceToLine(const glm::vec3& p, const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::normalize(b - a);
  glm::vec3 ap = p - a;
  return glm::length(ap - d * glm::dot(ap, d));
}

TEST(TubeMesh, ACornerKeepsTheTubesThickness) {
  // The ring at a corner lies where the two straight tubes meet: one radius from both
  // strokes' lines, not pinched inside them.
  for (auto pts : {std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1, 1, 0}},
                   std::vector<glm::vec3>{{0, 0, 0}, {1, 0, 0}, {1.5f, 0.8f, 0.3f}}}) {
    Mesh m = Build(pts, 0.1f, TubeCaps::NONE);
    int corner = 0;
    for (auto& v : m.vertices) {
      if (glm::distance(v.position, pts[1]) > 0.25f) continue;
      ++corner;
      EXPECT_NEAR(DistanceToLine(v.position, pts[0], pts[1]), 0.1f, 1e-3f);
      EXPECT_NEAR(DistanceToLine(v.position, pts[1], pts[2]), 0.1f, 1e-3f);
    }
    EXPECT_EQ(corner, 13);
  }
}

// Distance from a point to a polyline (to its nearest segment, or to its only point).
float DistanceToPolyline(const glm::vec3& p, const std::vector<glm::vec3>& line) {
  float best = glm::distance(p, line.front());
  for (std::size_t i = 0; i + 1 < line.size(); ++i) {
    glm::vec3 a = line[i], ab = line[i + 1] - a;
    float len2 = glm::dot(ab, ab);
    float t = len2 > 0.0f ? std::clamp(glm::dot(p - a, ab) / len2, 0.0f, 1.0f) : 0.0f;
    best = std::min(best, glm::distance(p, a + ab * t));
  }
  return best;
}

// A scribble as a finger draws one: points 0.05 apart (as the game spaces a body part's
// points), turning hard every few points, sometimes straight back.
std::vector<glm::vec3> Scribble() {
  std::vector<glm::vec3> p{{0, 0, 0}};
  float heading = 0.0f;
  const float turns[] = {2.9f, -2.4f, 3.1f, -1.9f, 2.6f, -3.0f, 1.7f};
  for (int i = 1; i < 120; ++i) {
    if (i % 6 == 0) heading += turns[(i / 6) % 7];
    p.push_back(p.back() + 0.05f * glm::vec3(std::cos(heading), std::sin(heading), 0.0f));
  }
  return p;
}

struct ExtentCase {
  const char* name;
  std::vector<glm::vec3> points;
  float radius;
};

// A stroke's tube looks like the stroke drawn with a thick round brush: no part of it stands
// out from the stroke much further than the radius, however sharply the stroke turns.
TEST(TubeMesh, SharpTurnsGrowNoBlades) {
  const std::vector<ExtentCase> cases = {
      {"zig-zag",
       {{0, 0, 0}, {1, 0, 0}, {0.2f, 0.05f, 0}, {1, 0.1f, 0}, {0.2f, 0.15f, 0}, {1, 0.2f, 0}},
       0.1f},
      {"doubles back", {{0, 0, 0}, {1, 0, 0}, {0.2f, 0.01f, 0}, {1, 1, 0}, {1, 2, 0}}, 0.05f},
      {"hairpin in depth", {{0, 0, 0}, {0, 0, 1}, {0.02f, 0.01f, 0.1f}}, 0.1f},
      {"scribble", Scribble(), 0.15f},
      {"right angles", {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0, 2, 0}}, 0.1f},
      {"gentle wave", Wave(60), 0.1f},
  };
  for (const ExtentCase& c : cases) {
    SCOPED_TRACE(c.name);
    Mesh m = Build(c.points, c.radius);
    float worst = 0.0f;
    for (auto& v : m.vertices) worst = std::max(worst, DistanceToPolyline(v.position, c.points));
    // A mitred right angle reaches sqrt(2) radii at its outer corner; nothing goes further.
    EXPECT_LE(worst, c.radius * 1.5f);
    EXPECT_EQ(ClosedSurfaceProblem(m), "");
    for (auto& v : m.vertices) ASSERT_NEAR(glm::length(v.normal), 1.0f, 1e-4f);
  }
}

TEST(TubeMesh, AStrokeThatTurnsBackEndsRoundAtTheTurn) {
  // Out along x and back: the turn is as round as the stroke's ends, one radius beyond it.
  const float r = 0.1f;
  Mesh m = Build({{0, 0, 0}, {1, 0, 0}, {0, 0.05f, 0}}, r);
  EXPECT_NEAR(m.bounds().max().x, 1.0f + r, 1e-3f);
  EXPECT_NEAR(m.bounds().min().x, -r, 1e-3f);
  EXPECT_NEAR(m.bounds().max().y, 0.05f + r, 1e-3f);
  EXPECT_NEAR(m.bounds().extents.z, r, 1e-3f);
}

TEST(TubeMesh, BoundsHoldTheTubeAndItsCaps) {
  Mesh m = Build({{0, 0, 0}, {1, 0, 0}}, 0.1f);
  EXPECT_NEAR(m.bounds().min().x, -0.1f, 1e-4f);
  EXPECT_NEAR(m.bounds().max().x, 1.1f, 1e-4f);
  EXPECT_NEAR(m.bounds().extents.y, 0.1f, 1e-4f);
  EXPECT_NEAR(m.bounds().extents.z, 0.1f, 1e-4f);
  // The bounds are those of the vertices.
  Mesh w = Build(Wave(50), 0.2f);
  BoundingBox b = w.bounds();
  w.RecalculateBounds();
  EXPECT_NEAR(glm::length(b.center - w.bounds().center), 0.0f, 1e-4f);
  EXPECT_NEAR(glm::length(b.extents - w.bounds().extents), 0.0f, 1e-4f);
}

TEST(TubeMesh, RadiusPerPointWidensTheTubeWhereAsked) {
  std::vector<glm::vec3> pts = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}};
  std::vector<float> radii = {0.1f, 0.5f, 0.1f};
  TubeShape s;
  s.points = pts.data();
  s.count = pts.size();
  s.radii = radii.data();
  Mesh m;
  BuildTube(s, m);
  EXPECT_NEAR(m.bounds().extents.y, 0.5f, 1e-4f);
  for (auto& v : m.vertices) {
    if (std::fabs(v.position.x - 1.0f) < 1e-4f) {
      EXPECT_NEAR(glm::length(glm::vec2(v.position.y, v.position.z)), 0.5f, 1e-4f);
    }
  }
}

TEST(TubeMesh, OnePointMakesASphereAndNoPointsMakeNothing) {
  Mesh dot = Build({{1, 2, 3}}, 0.25f);
  EXPECT_EQ(ClosedSurfaceProblem(dot), "");
  for (auto& v : dot.vertices) EXPECT_NEAR(glm::distance(v.position, glm::vec3(1, 2, 3)), 0.25f, 1e-4f);
  EXPECT_NEAR(dot.bounds().extents.x, 0.25f, 1e-4f);

  Mesh none = Build({});
  EXPECT_TRUE(none.vertices.empty());
  EXPECT_TRUE(none.indices.empty());
  // A repeated point is one point.
  Mesh same = Build({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}});
  EXPECT_EQ(same.vertices.size(), dot.vertices.size());
}

TEST(TubeMesh, PointsThatAreNotNumbersAreDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  int dropped = 0;
  Mesh m = Build({{0, 0, 0}, {nan, 0, 0}, {1, 0, 0}, {0, inf, 0}, {2, 0, 0}}, 0.1f, TubeCaps::BOTH, &dropped);
  EXPECT_EQ(dropped, 2);
  EXPECT_EQ(m.vertices.size(), Build({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}).vertices.size());
  for (auto& v : m.vertices) EXPECT_TRUE(std::isfinite(v.position.x + v.position.y + v.position.z));
  Mesh onlyBad = Build({{nan, nan, nan}}, 0.1f, TubeCaps::BOTH, &dropped);
  EXPECT_EQ(dropped, 1);
  EXPECT_TRUE(onlyBad.vertices.empty());
}

TEST(TubeMesh, SideAndCapsTakeTheirUvRectangles) {
  std::vector<glm::vec3> pts = Wave(6);
  TubeShape s;
  s.points = pts.data();
  s.count = pts.size();
  s.uvRect = {0.5f, 0.5f, 0.5f, 0.5f};
  s.uvRectCap = {0.0f, 0.0f, 1.0f / 3.0f, 1.0f / 3.0f};
  Mesh m;
  BuildTube(s, m);
  int inCap = 0;
  for (auto& v : m.vertices) {
    bool side =
        v.uv.x >= 0.5f - 1e-5f && v.uv.y >= 0.5f - 1e-5f && v.uv.x <= 1.0f + 1e-5f && v.uv.y <= 1.0f + 1e-5f;
    bool cap = v.uv.x >= -1e-5f && v.uv.y >= -1e-5f && v.uv.x <= 1.0f / 3.0f + 1e-5f &&
               v.uv.y <= 1.0f / 3.0f + 1e-5f;
    EXPECT_TRUE(side || cap) << v.uv.x << "," << v.uv.y;
    if (cap) ++inCap;
  }
  EXPECT_EQ(inCap, 2 * (4 * 13 + 1));
}

class TubeComponent : public EngineTest {};

TEST_F(TubeComponent, BuildsLaterInTheFrameFromTheListTheGameFilled) {
  Node* n = engine->CreateNode("Body Part 0");
  auto* tube = n->AddComponent<TubeMesh>();
  tube->MarkDynamic();
  ASSERT_NE(n->GetComponent<MeshFilter>(), nullptr);
  ASSERT_NE(n->GetComponent<MeshRenderer>(), nullptr);
  // The game hands over a list of the right length and fills it afterwards.
  tube->points.assign(3, glm::vec3(0.0f));
  tube->radius = 0.15f;
  for (int i = 0; i < 3; ++i) tube->points[static_cast<std::size_t>(i)] = {i * 1.0f, 0, 0};
  RunFrames(1);
  auto mesh = n->GetComponent<MeshFilter>()->mesh();
  ASSERT_EQ(mesh, tube->mesh());
  EXPECT_TRUE(mesh->isDynamic());
  EXPECT_NEAR(mesh->bounds().max().x, 2.15f, 1e-4f);
  EXPECT_NEAR(n->GetComponent<MeshRenderer>()->bounds().max().x, 2.15f, 1e-4f);
  // Moving a point rebuilds at the next frame; asking for the mesh rebuilds at once.
  tube->points[2].x = 4.0f;
  EXPECT_NEAR(tube->mesh()->bounds().max().x, 4.15f, 1e-4f);
  auto version = mesh->version();
  RunFrames(2);
  EXPECT_EQ(mesh->version(), version) << "an unchanged tube is not rebuilt";
}

TEST_F(TubeComponent, WarnsOnceAboutPointsThatAreNotNumbers) {
  Node* n = engine->CreateNode("Stroke");
  auto* tube = n->AddComponent<TubeMesh>();
  tube->points = {{0, 0, 0}, {std::numeric_limits<float>::quiet_NaN(), 0, 0}, {1, 0, 0}};
  RunFrames(3);
  EXPECT_EQ(CapturedCount(LogLevel::Warning), 1);
  EXPECT_TRUE(log.Has("Tube mesh on Stroke: dropped 1 points that were not numbers"));
  EXPECT_EQ(tube->droppedPoints(), 1);
  EXPECT_FALSE(tube->mesh()->vertices.empty());
}

TEST_F(TubeComponent, ACloneBuildsAMeshOfItsOwn) {
  Node* n = engine->CreateNode("Stroke");
  auto* tube = n->AddComponent<TubeMesh>();
  tube->points = {{0, 0, 0}, {1, 0, 0}};
  RunFrames(1);
  Node* copy = engine->AddToScene(CloneTree(*n));
  auto* copyTube = copy->GetComponent<TubeMesh>();
  ASSERT_NE(copyTube, nullptr);
  RunFrames(1);
  EXPECT_NE(copyTube->mesh(), tube->mesh());
  EXPECT_EQ(copy->GetComponent<MeshFilter>()->mesh(), copyTube->mesh());
  EXPECT_EQ(copyTube->mesh()->vertices.size(), tube->mesh()->vertices.size());
  copyTube->points[1].x = 3.0f;
  RunFrames(1);
  EXPECT_NEAR(tube->mesh()->bounds().max().x, 1.1f, 1e-4f) << "the source keeps its shape";
}

}  // namespace
}  // namespace ib::test
