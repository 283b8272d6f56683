// Widget tweens: they move what they say to its end value over their time, play backwards with
// From(), and end quietly with the widget.

#include <gtest/gtest.h>

#include <functional>

#include "UiFixture.h"
#include "platform/tween/TweenSystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTweens.h"

namespace ib {
namespace {

using test::UiTest;

// Gives each test a panel of 400 by 300 at the centre of a canvas, with an image and a canvas
// group on the same node, so that widget, colour and alpha tweens can all be aimed at one object.
class UiTweensTest : public UiTest {
 protected:
  UiTweensTest() {
    engine->AddSystem(std::make_unique<TweenSystem>());
    Canvas* c = CreateCanvas(*engine, "C");
    canvas = c->node();
    panel = CreateWidget(canvas, "Panel", {0.5f, 0.5f}, {0, 0}, {400, 300});
    image = AddImage(panel, glm::vec4(1));
    group = panel->node()->AddComponent<CanvasGroup>();
  }
  Node* canvas;
  RectTransform* panel;
  Image* image;
  CanvasGroup* group;
};

TEST_F(UiTweensTest, EachTweenReachesItsEndValueAtItsEnd) {
  struct Case {
    const char* name;
    std::function<Tween()> start;
    std::function<glm::vec4()> read;
    glm::vec4 halfway;
    glm::vec4 end;
  };
  using V = glm::vec4;
  // Each case reads its value as a vec4 so that one loop can compare them all: a pair is padded
  // with zeros and a single number fills all four components. Linear easing makes halfway the
  // plain mean, so a size going from 400 by 300 to 600 by 500 must pass 500 by 400.
  const Case cases[] = {
      {"anchored position",
       [&] {
         return DOAnchorPos(panel, {200, -100}, 1.0f).SetEase(Ease::Linear);
       },
       [&] { return V(panel->anchoredPosition(), 0, 0); }, V(100, -50, 0, 0), V(200, -100, 0, 0)},
      {"anchored y only", [&] { return DOAnchorPosY(panel, 80, 1.0f).SetEase(Ease::Linear); },
       [&] { return V(panel->anchoredPosition(), 0, 0); }, V(0, 40, 0, 0), V(0, 80, 0, 0)},
      {"size",
       [&] {
         return DOSizeDelta(panel, {600, 500}, 1.0f).SetEase(Ease::Linear);
       },
       [&] { return V(panel->size(), 0, 0); }, V(500, 400, 0, 0), V(600, 500, 0, 0)},
      {"group alpha", [&] { return DOFade(group, 0.0f, 1.0f).SetEase(Ease::Linear); },
       [&] { return V(group->alpha); }, V(0.5f), V(0.0f)},
      {"image alpha", [&] { return DOFade(image, 0.0f, 1.0f).SetEase(Ease::Linear); },
       [&] { return V(image->color.a); }, V(0.5f), V(0.0f)},
      {"image colour",
       [&] {
         return DOColor(image, {0, 0, 1, 1}, 1.0f).SetEase(Ease::Linear);
       },
       [&] { return image->color; }, V(0.5f, 0.5f, 1, 1), V(0, 0, 1, 1)},
      {"fill", [&] { return DOFillAmount(image, 0.0f, 1.0f).SetEase(Ease::Linear); },
       [&] { return V(image->fillAmount); }, V(0.5f), V(0.0f)},
  };
  for (const Case& c : cases) {
    // The cases share one panel, so every tweened value goes back to its start first. Otherwise
    // the image alpha case would leave alpha at 0, and the colour case after it would pass 0.5
    // instead of 1 at halfway.
    panel->Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {400, 300});
    image->color = glm::vec4(1);
    image->fillAmount = 1.0f;
    group->alpha = 1.0f;
    Tween t = c.start();
    RunSeconds(0.5f, 0.05f);
    glm::vec4 mid = c.read();
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(mid[i], c.halfway[i], 0.02f) << c.name;
    // Brings the total to 1.1 seconds, past the one-second duration. The end is then compared
    // exactly, so the last step has to land on the end value itself and not merely near it.
    RunSeconds(0.6f, 0.05f);
    EXPECT_FALSE(t.IsActive()) << c.name;
    EXPECT_EQ(c.read(), c.end) << c.name;
  }
}

TEST_F(UiTweensTest, SlidesInFromAnOffsetPosition) {
  panel->SetAnchoredPosition({0, 40});
  // With From() the given 1500 is where the move starts and the current 40 is where it ends.
  // OutBack overshoots before it settles, so the exact value is checked only after the 0.3 seconds
  // are over.
  DOAnchorPosY(panel, 1500.0f, 0.3f).SetEase(Ease::OutBack).From();
  RunFrames(1);
  EXPECT_GT(panel->anchoredPosition().y, 1000.0f);
  RunSeconds(0.4f);
  EXPECT_FLOAT_EQ(panel->anchoredPosition().y, 40.0f);
}

TEST_F(UiTweensTest, ATweenEndsQuietlyWithItsWidget) {
  Tween move = DOAnchorPos(panel, {300, 300}, 1.0f);
  Tween fade = DOFade(image, 0.0f, 1.0f);
  RunSeconds(0.2f);
  engine->Destroy(panel->node());
  RunSeconds(1.0f);
  EXPECT_FALSE(move.IsActive());
  EXPECT_FALSE(fade.IsActive());
  // Killing the node's tweens stops the moves too.
  RectTransform* other = CreateWidget(canvas, "Other", {0.5f, 0.5f}, {0, 0}, {10, 10});
  Tween slide = DOAnchorPosX(other, 500, 1.0f);
  // No frame runs between the kill and the check, so the tween must be inactive as soon as DOKill
  // returns.
  EXPECT_EQ(DOKill(other->node()), 1);
  EXPECT_FALSE(slide.IsActive());
}

TEST_F(UiTweensTest, ScrollViewsGlideToAChild) {
  ScrollView v = CreateScrollView(canvas, "List", {0.5f, 0.5f}, {0, 0}, {400, 600});
  v.content->SetSizeDelta({0, 1200});
  std::vector<RectTransform*> rows;
  for (int i = 0; i < 12; ++i)
    rows.push_back(CreateWidget(v.content->node(), "Row", {0.5f, 0}, {0, i * 100.0f + 50}, {380, 90}));
  // Row 7 has its centre at 7 * 100 + 50 = 750, and half the 600-high view is 300, so centring it
  // moves the content by -(750 - 300) = -450.
  DOScrollToChild(v.scroll, rows[7], 0.5f);
  RunSeconds(0.6f);
  EXPECT_NEAR(v.content->anchoredPosition().y, -450.0f, 0.01f);
  // The content is 1200 high in a view of 600, which leaves 600 to scroll; the normalized position
  // 1 is the far end of that, at -600.
  DOVerticalNormalizedPos(v.scroll, 1.0f, 0.5f);
  RunSeconds(0.6f);
  EXPECT_NEAR(v.content->anchoredPosition().y, -600.0f, 0.01f);
}

}  // namespace
}  // namespace ib
