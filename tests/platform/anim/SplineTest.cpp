/*
 * Checks curve smoothing in two halves. The SplineCurve tests call Spline::Smooth through a small
 * helper and look at the returned points alone: how many there are, where they lie and what uneven
 * or coinciding anchors do to them. The SplineTest fixture puts a Spline on a node in a running
 * engine and counts what onPointsChanged reports. Its node starts inactive, so a test activates it
 * and runs a frame before changing anchors, either through the setters, which report a change at
 * once, or directly, which is reported once a frame has run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "TestEngine.h"
#include "platform/anim/Spline.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {
namespace {

using Points = std::vector<glm::vec3>;

// An alpha of 0.5 gives the centripetal curve and 0 the uniform one. Smooth fills a list passed by
// reference; returning it lets a test use the result in one expression.
Points Smoothed(const Points& anchors, int perSegment, float alpha = 0.5f) {
  Points out;
  Spline::Smooth(anchors, perSegment, alpha, out);
  return out;
}

TEST(SplineCurve, PassesThroughEveryAnchor) {
  const Points sets[] = {
      {{0, 0, 0}, {1, 0, 0}},
      {{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 2}},
      {{0, 0, 0}, {0.01f, 0, 0}, {3, 2, 1}, {3.1f, 2, 1}, {-4, 0, 5}},  // very uneven spacing
  };
  for (const Points& a : sets) {
    for (int per : {1, 4, 16}) {
      Points p = Smoothed(a, per);
      // Neighbouring segments share an anchor, hence the single extra point: 4 anchors at 4 per
      // segment give 3 * 4 + 1 = 13.
      ASSERT_EQ(p.size(), (a.size() - 1) * per + 1);
      for (std::size_t i = 0; i < a.size(); ++i) {
        // Compared exactly, not nearly: the curve must hit its anchors without rounding error,
        // even at uneven spacing.
        EXPECT_EQ(p[i * per], a[i]) << "anchor " << i << " of " << a.size() << ", " << per << " per segment";
      }
    }
  }
}

TEST(SplineCurve, CountsPointsAndHandlesShortLists) {
  struct Case {
    std::size_t anchors;
    int perSegment;
    std::size_t points;
  };
  // Five anchors at 16 give 4 * 16 + 1 = 65. A count of 0 or -4 acts like 1, so three anchors give
  // 2 * 1 + 1 = 3.
  const Case cases[] = {{0, 8, 0}, {1, 8, 1}, {2, 8, 9}, {5, 16, 65}, {3, 0, 3}, {3, -4, 3}};
  for (const Case& c : cases) {
    Points a;
    for (std::size_t i = 0; i < c.anchors; ++i)
      a.push_back({static_cast<float>(i), static_cast<float>(i * i), 0});
    Points p = Smoothed(a, c.perSegment);
    EXPECT_EQ(p.size(), c.points) << c.anchors << " anchors, " << c.perSegment << " per segment";
    if (c.anchors == 1) {
      EXPECT_EQ(p[0], a[0]);
    }
  }
}

TEST(SplineCurve, TwoAnchorsGiveAnEvenStraightLine) {
  Points p = Smoothed({{1, 2, 3}, {5, 2, -1}}, 8);
  for (std::size_t i = 0; i < p.size(); ++i) {
    glm::vec3 expected = glm::mix(glm::vec3(1, 2, 3), glm::vec3(5, 2, -1), static_cast<float>(i) / 8.0f);
    EXPECT_NEAR(glm::length(p[i] - expected), 0.0f, 1e-5f) << i;
  }
}

TEST(SplineCurve, FollowsAnArcWithoutWobbling) {
  Points a;
  for (int i = 0; i <= 6; ++i) {
    float t = glm::radians(15.0f * i);
    a.push_back({2.0f * std::cos(t), 2.0f * std::sin(t), 0});
  }
  Points p = Smoothed(a, 16);
  // Inside, the curve keeps to the circle far closer than straight chords would (0.017 off
  // at their middles); the end segments, which see no neighbour beyond, stay within 1 %.
  for (std::size_t i = 0; i < p.size(); ++i) {
    // Six segments of 16 make points 0 to 96. Points 0 to 15 and 81 to 96 get the loose bound; 16
    // and 80 are anchors and meet the tight one.
    bool end = i < 16 || i > 5 * 16;
    EXPECT_NEAR(glm::length(p[i]), 2.0f, end ? 0.02f : 0.001f) << i;
  }
}

TEST(SplineCurve, DoesNotOvershootUnevenAnchors) {
  // Anchors along a line, bunched in the middle: the path must go straight on, never back.
  const Points a = {{0, 0, 0}, {1, 0, 0}, {1.1f, 0, 0}, {5, 0, 0}};
  auto monotonic = [](const Points& p) {
    for (std::size_t i = 1; i < p.size(); ++i) {
      // The small allowance lets rounding pass without hiding a real step backwards.
      if (p[i].x < p[i - 1].x - 1e-6f) return false;
    }
    return true;
  };
  Points p = Smoothed(a, 16);
  EXPECT_TRUE(monotonic(p));
  for (const glm::vec3& q : p) EXPECT_EQ(q.y, 0.0f);
  // The uniform curve turns back here, which is why the stem uses the centripetal one.
  EXPECT_FALSE(monotonic(Smoothed(a, 16, 0.0f)));
}

TEST(SplineCurve, AnchorsOnTopOfEachOtherRepeatPoints) {
  const glm::vec3 b{1, 1, 0};
  Points p = Smoothed({{0, 0, 0}, b, b, {2, 0, 0}}, 4);
  ASSERT_EQ(p.size(), 13u);
  // The doubled anchor makes a segment of zero length, where dividing by the spacing would give
  // NaN or infinity.
  for (const glm::vec3& q : p) EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z));
  // Points 4 to 8 are the segment from b to b, both ends included.
  for (int i = 4; i <= 8; ++i) EXPECT_EQ(p[i], b) << i;

  Points same = Smoothed({b, b, b}, 5);
  ASSERT_EQ(same.size(), 11u);
  for (const glm::vec3& q : same) EXPECT_EQ(q, b);
}

class SplineTest : public test::EngineTest {
 protected:
  void SetUp() override {
    node = engine->CreateNode("Stem");
    // Kept inactive during setup, so the anchors and the listener are in place before the
    // component first runs.
    node->SetActive(false);
    spline = node->AddComponent<Spline>();
    spline->pointsPerSegment = 4;
    spline->anchors = {{0, 0, 0}, {0, 1, 0}, {1, 2, 0}};
    spline->onPointsChanged.AddListener([this](const Points& p) {
      ++reports;
      lastCount = p.size();
      // The odd value tells an empty report from one that ends at the origin.
      lastEnd = p.empty() ? glm::vec3(-99) : p.back();
    });
  }
  Node* node = nullptr;
  Spline* spline = nullptr;
  int reports = 0;
  std::size_t lastCount = 0;
  glm::vec3 lastEnd{0};
};

TEST_F(SplineTest, ReportsOnStartAndOnEveryChange) {
  node->SetActive(true);
  RunFrames(1);
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(lastCount, 9u);

  // The plant moves the last anchor to its head each frame: a report only when it moved.
  spline->SetLastAnchor({2, 2, 0});
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(lastEnd, glm::vec3(2, 2, 0));
  spline->SetLastAnchor({2, 2, 0});
  RunFrames(2);
  EXPECT_EQ(reports, 2);

  // Two segments at 16 give 33 points; the fourth anchor below makes it 3 * 16 + 1 = 49.
  spline->SetPointsPerSegment(16);
  EXPECT_EQ(reports, 3);
  EXPECT_EQ(lastCount, 33u);
  EXPECT_EQ(spline->Points().size(), 33u);

  spline->AddAnchor({3, 3, 0});
  EXPECT_EQ(lastCount, 49u);
  spline->SetAnchors({});
  EXPECT_EQ(reports, 5);
  EXPECT_EQ(lastCount, 0u);

  // Refresh reports even though the list is still empty and nothing has changed.
  spline->Refresh();
  EXPECT_EQ(reports, 6);
}

TEST_F(SplineTest, DirectEditsAreReportedAtTheEndOfTheFrame) {
  node->SetActive(true);
  RunFrames(1);
  // Writing to the field bypasses the setters. Both edits come out as one report, with 3 * 4 + 1 =
  // 13 points.
  spline->anchors[1] = {0.5f, 1, 0};
  spline->anchors.push_back({4, 4, 0});
  EXPECT_EQ(reports, 1);
  RunFrames(1);
  EXPECT_EQ(reports, 2);
  EXPECT_EQ(lastCount, 13u);
  RunFrames(3);
  EXPECT_EQ(reports, 2);
}

TEST_F(SplineTest, AnchorPastTheEndIsReportedAndIgnored) {
  node->SetActive(true);
  RunFrames(1);
  spline->SetAnchor(7, {1, 1, 1});
  EXPECT_EQ(reports, 1);
  EXPECT_EQ(spline->anchors.size(), 3u);
  EXPECT_TRUE(log.Has("Spline on Stem has no anchor 7"));
}

TEST_F(SplineTest, AnchorsComeFromATemplate) {
  nlohmann::json j = nlohmann::json::parse(R"({ "name": "Plant", "components": [
      { "type": "Spline", "pointsPerSegment": 16, "anchors": [[0, 0, 0], [0, 1, 0], [0.5, 1.5, 0]] } ] })");
  NodeLoader loader(&engine->Templates(), "plant.json");
  LoadResult r = loader.LoadTree(j);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  // The scene takes over the loaded root, so from here on the test uses the returned pointer.
  Node* plant = engine->AddToScene(std::move(r.roots[0]));
  RunFrames(1);
  auto* s = plant->GetComponent<Spline>();
  ASSERT_NE(s, nullptr);
  ASSERT_EQ(s->Points().size(), 33u);
  EXPECT_EQ(s->Points()[32], glm::vec3(0.5f, 1.5f, 0));
}

}  // namespace
}  // namespace ib
