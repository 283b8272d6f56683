// Camera-facing polylines (the stroke preview) and trails.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Ribbon.h"
#include "platform/render/SceneRenderer.h"
#include "platform/render/TrailRenderer.h"

namespace ib::test {
namespace {

// Checks the flat strips that stand in for lines, first as a bare mesh and then through the
// components that draw them. The fixture puts a camera 5 units back on the z axis, and the ribbon
// tests build meshes against its view, since the strip's sideways direction depends on where it is
// seen from. The line test reads bounds and collected draws directly, while the trail tests move a
// node and run frames, because trails grow and fade with time.
class Lines : public EngineTest {
 protected:
  void SetUp() override {
    Node* n = engine->CreateNode("Camera");
    n->SetPosition({0, 0, -5});
    cam = n->AddComponent<Camera>();
  }
  Camera* cam = nullptr;
};

TEST_F(Lines, RibbonFacesTheCameraWithItsWidth) {
  std::vector<RibbonPoint> pts = {{{-1, 0, 0}, 0.2f, glm::vec4(1)}, {{0, 0, 0}, 0.2f, glm::vec4(1)}, {{1, 0, 0}, 0.2f, glm::vec4(1)}};
  Mesh m;
  BuildRibbon(pts, SceneRenderer::ViewOf(*cam), 0, false, m);
  // Each of the three points gives two vertices, one on either side, and each of the two stretches
  // between them two triangles.
  EXPECT_EQ(m.vertices.size(), 6u);
  EXPECT_EQ(m.triangleCount(), 4u);
  for (auto& v : m.vertices) {
    EXPECT_NEAR(std::fabs(v.position.y), 0.1f, 1e-5f) << "half the width above and below";
    EXPECT_NEAR(v.position.z, 0.0f, 1e-5f) << "across the view, not along it";
  }
  // Seen from above the same line spreads along z instead.
  cam->node()->SetPosition({0, 5, 0});
  // Looking straight down, the usual +Y up would be parallel to the view, so +Z is passed as up.
  cam->node()->LookAt({0, 0, 0}, {0, 0, 1});
  // The same mesh is filled again; vertices left from the first build have z = 0 and would fail
  // the check below.
  BuildRibbon(pts, SceneRenderer::ViewOf(*cam), 0, false, m);
  for (auto& v : m.vertices) EXPECT_NEAR(std::fabs(v.position.z), 0.1f, 1e-5f);
}

TEST_F(Lines, RoundEndsAndLonePoints) {
  std::vector<RibbonPoint> two = {{{0, 0, 0}, 0.2f, glm::vec4(1)}, {{1, 0, 0}, 0.2f, glm::vec4(1)}};
  Mesh flat, round;
  BuildRibbon(two, SceneRenderer::ViewOf(*cam), 0, false, flat);
  // The 4 asks for rounded ends and the 0 above for flat ones.
  BuildRibbon(two, SceneRenderer::ViewOf(*cam), 4, false, round);
  EXPECT_GT(round.triangleCount(), flat.triangleCount());
  EXPECT_NEAR(round.bounds().min().x, -0.1f, 1e-4f) << "the round end reaches half the width past the point";
  // A lone point has no direction to spread across, so it shows only with rounded ends, as a dot
  // of radius 0.2 / 2 = 0.1.
  std::vector<RibbonPoint> one = {{{0, 0, 0}, 0.2f, glm::vec4(1)}};
  Mesh dot, nothing;
  BuildRibbon(one, SceneRenderer::ViewOf(*cam), 4, false, dot);
  BuildRibbon(one, SceneRenderer::ViewOf(*cam), 0, false, nothing);
  EXPECT_GT(dot.triangleCount(), 0u);
  EXPECT_NEAR(dot.bounds().extents.x, 0.1f, 1e-3f);
  EXPECT_EQ(nothing.triangleCount(), 0u);
}

TEST_F(Lines, LinePointsInTheNodesSpaceFollowTheNode) {
  Node* n = engine->CreateNode("Stroke");
  n->SetPosition({3, 0, 0});
  auto* line = n->AddComponent<LineRenderer>();
  line->useWorldSpace = false;
  line->SetPositionCount(2);
  // Point 0 is never set and is expected at the origin; the bounds below count on it.
  line->SetPosition(1, {1, 0, 0});
  line->SetPosition(5, {9, 9, 9});  // out of range: ignored
  EXPECT_EQ(line->positionCount(), 2);
  EXPECT_EQ(line->GetPosition(7), glm::vec3(0.0f));
  line->SetWidth(0.2f, 0.2f);
  // The local points 0 and 1 lie at x = 3 and 4 in the world, so the centre is 3.5. Read as world
  // points, they centre on 0.5.
  EXPECT_NEAR(line->bounds().center.x, 3.5f, 1e-5f);
  line->useWorldSpace = true;
  EXPECT_NEAR(line->bounds().center.x, 0.5f, 1e-5f);
  std::vector<DrawItem> items;
  line->CollectDraws(SceneRenderer::ViewOf(*cam), items);
  ASSERT_EQ(items.size(), 1u);
  EXPECT_TRUE(items[0].twoSided);
  EXPECT_FALSE(items[0].transparent);
  line->SetColors({1, 1, 1, 1}, {1, 1, 1, 0});
  // Emptied so that items[0] below is the draw made with the new colours.
  items.clear();
  line->CollectDraws(SceneRenderer::ViewOf(*cam), items);
  EXPECT_TRUE(items[0].transparent) << "a fading line is drawn see-through";
}

TEST_F(Lines, TrailDropsPointsAsItMovesAndForgetsThemAfterItsTime) {
  Node* n = engine->CreateNode("Shot");
  auto* trail = n->AddComponent<TrailRenderer>();
  trail->time = 0.2f;
  trail->minVertexDistance = 0.1f;
  for (int i = 0; i < 10; ++i) {
    // Each step of 0.5 is longer than the minimum distance of 0.1, so no move is too short to
    // leave a point.
    n->SetPosition({i * 0.5f, 0, 0});
    RunFrames(1);
  }
  EXPECT_GT(trail->positionCount(), 5);
  EXPECT_LE(trail->positionCount(), 14);
  RunFrames(1);  // standing still adds nothing
  // Counted after an idle frame, so the later drop can come only from points growing too old.
  int still = trail->positionCount();
  RunFrames(20);
  EXPECT_LT(trail->positionCount(), still);
  EXPECT_LE(trail->positionCount(), 1) << "only the point where it stands stays";
  trail->Clear();
  EXPECT_EQ(trail->positionCount(), 0);
}

TEST_F(Lines, AnAutodestructTrailGoesWhenItHasFaded) {
  Node* n = engine->CreateNode("Shot");
  auto* trail = n->AddComponent<TrailRenderer>();
  trail->time = 0.1f;
  trail->autodestruct = true;
  // The reference turns false once the node is destroyed, when the plain pointer can no longer be
  // used.
  Ref<Node> ref = n;
  RunFrames(2);
  // With emission off no new point replaces the fading ones, so the trail can run empty and take
  // its node with it.
  trail->emitting = false;
  RunFrames(20);
  EXPECT_FALSE(ref);
}

}  // namespace
}  // namespace ib::test
