// Scroll views: following the finger within their movement rules, gliding after a flick,
// scrolling to a child, normalized positions, clipping, and buttons inside them.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTree.h"

namespace ib {
namespace {

using test::UiTest;

// A 400x600 list at the centre of the reference screen, (340,660)-(740,1260), holding twelve
// 100-unit rows (content 1200 tall: it scrolls from 0 to -600).
class ScrollRectTest : public UiTest {
 protected:
  ScrollRectTest() {
    Canvas* c = CreateCanvas(*engine, "C");
    ScrollView v = CreateScrollView(c->node(), "List", {0.5f, 0.5f}, {0, 0}, {400, 600});
    scroll = v.scroll;
    content = v.content;
    SetRows(12);
    RunFrames(1);
  }
  void SetRows(int n) {
    content->SetSizeDelta({0, 100.0f * n});
    for (int i = 0; i < n; ++i) {
      Button* b = CreateButton(content->node(), "Row" + std::to_string(i), "Row " + std::to_string(i),
                               {0.5f, 0}, {0, i * 100.0f + 50}, {380, 90}, {1, 0.6f, 0.2f, 1});
      b->onClick.AddListener([this, i] { clicked.push_back(i); });
      rows.push_back(b->node()->GetComponent<RectTransform>());
    }
  }
  float Y() { return content->anchoredPosition().y; }

  ScrollRect* scroll;
  RectTransform* content;
  std::vector<RectTransform*> rows;
  std::vector<int> clicked;
};

TEST_F(ScrollRectTest, DragFollowsTheFingerWithinTheMovementRules) {
  struct Case {
    MovementType type;
    float duringDrag;
    float afterwards;
  };
  // Dragged 790 units up from where the drag began: 190 past the end.
  const Case cases[] = {
      {MovementType::Clamped, -600.0f, -600.0f},
      {MovementType::Elastic, -689.0f, -600.0f},  // rubber-banded, then springs back
      {MovementType::Unrestricted, -790.0f, -790.0f},
  };
  scroll->inertia = false;
  for (const Case& c : cases) {
    content->SetAnchoredPosition({0, 0});
    scroll->movementType = c.type;
    Down({540, 1200});
    Move({540, 1190});  // past the drag threshold: the drag starts here
    Move({540, 400});
    EXPECT_NEAR(Y(), c.duringDrag, 1.0f) << static_cast<int>(c.type);
    Up({540, 400});
    RunSeconds(2.0f);
    EXPECT_NEAR(Y(), c.afterwards, 1.0f) << static_cast<int>(c.type);
  }
  EXPECT_TRUE(clicked.empty());
}

TEST_F(ScrollRectTest, AFlickKeepsGlidingAndStopsInsideTheContent) {
  Down({540, 1200});
  Move({540, 1190});
  Move({540, 1100});
  Move({540, 1000});
  float released = Y();
  EXPECT_NEAR(released, -190.0f, 1.0f);
  Up({540, 1000});
  RunFrames(4);
  EXPECT_LT(Y(), released - 20.0f);  // still moving after the finger left
  RunSeconds(3.0f);
  EXPECT_EQ(scroll->velocity(), glm::vec2(0.0f));
  EXPECT_GE(Y(), -600.5f);
  EXPECT_LE(Y(), 0.0f);
}

TEST_F(ScrollRectTest, ScrollToChildCentresItAsFarAsTheContentReaches) {
  struct Case {
    int row;
    float y;
  };
  for (const Case& c : {Case{7, -450.0f}, Case{11, -600.0f}, Case{0, 0.0f}, Case{4, -150.0f}}) {
    scroll->ScrollToChild(rows[static_cast<std::size_t>(c.row)]);
    EXPECT_NEAR(Y(), c.y, 0.01f) << c.row;
  }
  scroll->SetVerticalNormalizedPosition(1.0f);
  EXPECT_NEAR(Y(), -600.0f, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(Y(), -300.0f, 0.01f);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0.5f, 1e-4f);
  // The horizontal axis does not scroll: it stays put.
  EXPECT_FLOAT_EQ(content->anchoredPosition().x, 0.0f);
}

TEST_F(ScrollRectTest, ContentShorterThanTheViewStaysAtTheTop) {
  for (RectTransform* r : rows) engine->DestroyImmediate(r->node());
  rows.clear();
  SetRows(3);
  scroll->ScrollToChild(rows[2]);
  EXPECT_FLOAT_EQ(Y(), 0.0f);
  EXPECT_FLOAT_EQ(scroll->verticalNormalizedPosition(), 0.0f);
  Down({540, 900});
  Move({540, 890});
  Move({540, 700});
  Up({540, 700});
  RunSeconds(2.0f);
  EXPECT_NEAR(Y(), 0.0f, 1.0f);
}

TEST_F(ScrollRectTest, RowsClickWhenTappedButNotWhenDraggedOrClippedAway) {
  Tap(Centre(rows[1]));
  EXPECT_EQ(clicked, std::vector<int>{1});
  // Row 11 lies below the viewport: the clip keeps it from being touched.
  glm::vec2 hidden = Centre(rows[11]);
  EXPECT_GT(hidden.y, 1260.0f);
  EXPECT_NE(UiTree::RaycastTopmost(hidden), rows[11]->node());
  clicked.clear();
  glm::vec2 start = Centre(rows[2]);
  DragPath(start, start - glm::vec2(0, 150), 5);
  EXPECT_TRUE(clicked.empty());
  EXPECT_LT(Y(), -100.0f);
}

}  // namespace
}  // namespace ib
