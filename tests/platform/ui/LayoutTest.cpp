// Widget placement: anchors, pivots and sizes under the canvas scale on different screens, the
// node transform following the layout (and the layout following moves of the node), and screens
// loaded from JSON.

#include <gtest/gtest.h>

#include <cmath>
#include <glm/gtc/quaternion.hpp>

#include "UiFixture.h"
#include "platform/core/Clone.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/TouchJoystick.h"

namespace ib {
namespace {

using test::UiTest;

void ExpectRect(const UiRect& r, glm::vec2 lo, glm::vec2 hi, const std::string& what) {
  EXPECT_NEAR(r.min.x, lo.x, 0.01f) << what;
  EXPECT_NEAR(r.min.y, lo.y, 0.01f) << what;
  EXPECT_NEAR(r.max().x, hi.x, 0.01f) << what;
  EXPECT_NEAR(r.max().y, hi.y, 0.01f) << what;
}

class LayoutTest : public UiTest {};

TEST_F(LayoutTest, AnchorsPivotAndSizeGiveTheScreenRectOnEachScreen) {
  struct Case {
    const char* name;
    glm::ivec2 screen;
    float match;
    glm::vec2 anchorMin, anchorMax, pivot, position, sizeDelta;
    glm::vec2 lo, hi;  // expected screen rectangle
  };
  const float k = 2.0f / 3.0f;      // 720x1280 against 1080x1920
  const float kw = 1536.0f / 1080;  // 1536x2048 following the width
  const float kh = 2048.0f / 1920;  // ... following the height
  const Case cases[] = {
      {"centred, reference screen",
       {1080, 1920},
       0.5f,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {440, 910},
       {640, 1010}},
      {"centred, small phone",
       {720, 1280},
       0.5f,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {200, 100},
       {440 * k, 910 * k},
       {640 * k, 1010 * k}},
      {"top left corner, y down",
       {720, 1280},
       0.5f,
       {0, 0},
       {0, 0},
       {0, 0},
       {50, 80},
       {100, 40},
       {50 * k, 80 * k},
       {150 * k, 120 * k}},
      // Following the height on a wide tablet the canvas is 1440 units wide.
      {"bottom right corner, tablet by height",
       {1536, 2048},
       1.0f,
       {1, 1},
       {1, 1},
       {1, 1},
       {-20, -30},
       {300, 150},
       {1120 * kh, 1740 * kh},
       {1420 * kh, 1890 * kh}},
      // Following the width the canvas is 1440 units tall; the stretch keeps 50/100 margins.
      {"stretched with margins, tablet by width",
       {1536, 2048},
       0.0f,
       {0, 0},
       {1, 1},
       {0.5f, 0.5f},
       {0, 0},
       {-100, -200},
       {50 * kw, 100 * kw},
       {1030 * kw, 1340 * kw}},
      {"pivot moves the box, not the point",
       {1080, 1920},
       0.5f,
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {1, 0},
       {0, 0},
       {200, 100},
       {340, 960},
       {540, 1060}},
  };
  for (const Case& c : cases) {
    SetScreen(c.screen.x, c.screen.y);
    Canvas* canvas = CreateCanvas(*engine, "Canvas");
    canvas->matchWidthOrHeight = c.match;
    RectTransform* rt = CreateWidget(canvas->node(), "W", {0.5f, 0.5f}, {0, 0}, {10, 10});
    rt->Set(c.anchorMin, c.anchorMax, c.position, c.sizeDelta, c.pivot);
    ExpectRect(rt->ScreenRect(), c.lo, c.hi, c.name);
    engine->DestroyImmediate(canvas->node());
  }
}

TEST_F(LayoutTest, NestedWidgetsHangOnTheirParentsRectangle) {
  SetScreen(720, 1280);
  Canvas* canvas = CreateCanvas(*engine, "Canvas");
  RectTransform* panel = CreateWidget(canvas->node(), "Panel", {0.5f, 0.5f}, {0, -300}, {600, 400});
  RectTransform* strip = CreateWidget(panel->node(), "Strip", {0, 0}, {0, 20}, {0, 0});
  // Stretched along the panel's top edge, 20 units in on each side, 80 tall, hanging down.
  strip->Set({0, 0}, {1, 0}, {0, 20}, {-40, 80}, {0.5f, 0});
  const float k = 2.0f / 3.0f;
  ExpectRect(strip->ScreenRect(), {260 * k, 480 * k}, {820 * k, 560 * k}, "strip");
  // The screen grows wider: the strip still spans the panel, which keeps its size.
  SetScreen(1080, 1920);
  ExpectRect(strip->ScreenRect(), {260, 480}, {820, 560}, "strip after resize");
}

TEST_F(LayoutTest, NodeFollowsTheLayoutAndTheLayoutFollowsTheNode) {
  SetScreen(720, 1280);
  Canvas* canvas = CreateCanvas(*engine, "Canvas");
  RectTransform* corner = CreateWidget(canvas->node(), "Corner", {1, 0}, {-100, 100}, {50, 50});
  // Under a root canvas a widget's world position is its screen position.
  glm::vec2 screen = corner->ScreenPosition();
  EXPECT_NEAR(screen.x, (1080 - 100) * 2.0f / 3.0f, 0.01f);
  EXPECT_NEAR(corner->node()->Position().x, screen.x, 0.01f);
  EXPECT_NEAR(corner->node()->Position().y, screen.y, 0.01f);

  // Moving the node (as a position tween would) moves the widget's anchored position.
  corner->node()->SetPosition({300, 200, 0});
  glm::vec2 ap = corner->anchoredPosition();
  EXPECT_NEAR(ap.x, 300 * 1.5f - 1080, 0.01f);
  EXPECT_NEAR(ap.y, 200 * 1.5f, 0.01f);
  EXPECT_NEAR(corner->ScreenPosition().x, 300, 0.01f);

  // A wider screen keeps the anchored position from the right edge.
  SetScreen(1080, 1920);
  EXPECT_NEAR(corner->ScreenPosition().x, 1080 + ap.x, 0.01f);
  EXPECT_NEAR(corner->node()->LocalPosition().x, 1080 + ap.x, 0.01f);

  // SetScreenPosition and re-parenting keep what is on screen.
  corner->SetScreenPosition({500, 700});
  EXPECT_NEAR(corner->ScreenPosition().x, 500, 0.01f);
  EXPECT_NEAR(corner->ScreenPosition().y, 700, 0.01f);
  RectTransform* panel = CreateWidget(canvas->node(), "Panel", {0.5f, 0.5f}, {100, 100}, {400, 400});
  corner->node()->SetParent(panel->node(), true);
  EXPECT_NEAR(corner->ScreenPosition().x, 500, 0.01f);
  EXPECT_NEAR(corner->ScreenPosition().y, 700, 0.01f);
}

TEST_F(LayoutTest, ScaleAndRotationTurnTheWidgetAboutItsPivot) {
  Canvas* canvas = CreateCanvas(*engine, "Canvas");
  RectTransform* w = CreateWidget(canvas->node(), "W", {0, 0}, {500, 500}, {200, 100}, {0, 0});
  w->node()->SetLocalScale({2, 2, 1});
  ExpectRect(w->ScreenRect(), {500, 500}, {900, 700}, "scaled about the top left pivot");
  // A quarter turn about the pivot: the box now hangs to the pivot's left (y is down).
  w->node()->SetLocalScale({1, 1, 1});
  w->node()->SetLocalRotation(glm::angleAxis(glm::radians(90.0f), glm::vec3(0, 0, 1)));
  ExpectRect(w->ScreenRect(), {400, 500}, {500, 700}, "turned");
  EXPECT_TRUE(w->ContainsScreenPoint({450, 650}));
  EXPECT_FALSE(w->ContainsScreenPoint({550, 550}));
  // Scaled to nothing: no point is inside.
  w->node()->SetLocalScale({0, 0, 1});
  EXPECT_FALSE(w->ContainsScreenPoint({500, 500}));
}

TEST_F(LayoutTest, CloneKeepsAMovedWidgetWhereItWas) {
  Canvas* canvas = CreateCanvas(*engine, "Canvas");
  RectTransform* w = CreateWidget(canvas->node(), "Coin", {0.5f, 0.5f}, {0, 0}, {80, 80});
  w->node()->SetPosition({100, 150, 0});  // moved by a tween, not read since
  Node* copy = engine->AddToScene(CloneTree(*w->node()), canvas->node());
  auto* crt = copy->GetComponent<RectTransform>();
  EXPECT_NEAR(crt->ScreenPosition().x, 100, 0.01f);
  EXPECT_NEAR(crt->ScreenPosition().y, 150, 0.01f);
  EXPECT_NEAR(w->ScreenPosition().x, 100, 0.01f);
}

TEST_F(LayoutTest, ScreensLoadFromJson) {
  auto j = nlohmann::json::parse(R"({
    "name": "HUD", "components": [ { "type": "RectTransform" }, { "type": "Canvas", "sortOrder": 3 } ],
    "children": [ {
      "name": "PlayButton",
      "components": [
        { "type": "RectTransform", "anchorMin": [0.5, 1], "anchorMax": [0.5, 1], "pivot": [0.5, 1],
          "anchoredPosition": [0, -100], "sizeDelta": [400, 150] },
        { "type": "Image", "sprite": "RoundedRect", "cornerRadius": 40, "color": [0.2, 0.8, 0.3, 1],
          "fillMethod": "Radial", "fillAmount": 0.25 },
        { "type": "Button", "interactable": false, "transition": "None" } ],
      "children": [ { "name": "Label", "components": [
        { "type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0] },
        { "type": "Text", "text": "PLAY", "fontSize": 64, "alignment": "Left", "bold": true } ] } ] },
      { "name": "List", "components": [
          { "type": "RectTransform", "sizeDelta": [400, 600] },
          { "type": "ScrollRect", "content": "List/Content", "movementType": "Clamped", "horizontal": true } ],
        "children": [ { "name": "Content", "components": [ { "type": "RectTransform" } ] } ] },
      { "name": "Stick", "components": [
          { "type": "RectTransform" },
          { "type": "TouchJoystick", "mode": "Manual", "background": "Stick/Base", "handle": "Stick/Base/Knob",
            "handleRange": 90 } ],
        "children": [ { "name": "Base", "components": [ { "type": "RectTransform" } ],
                        "children": [ { "name": "Knob", "components": [ { "type": "RectTransform" } ] } ] } ] } ] })");
  NodeLoader loader(&engine->Templates(), "hud.json");
  LoadResult r = loader.LoadTree(j);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  EXPECT_TRUE(r.warnings.empty()) << (r.warnings.empty() ? "" : r.warnings[0]);
  Node* hud = engine->AddToScene(std::move(r.roots[0]));
  EXPECT_EQ(hud->GetComponent<Canvas>()->sortOrder, 3);
  Node* play = hud->Find("PlayButton");
  auto* img = play->GetComponent<Image>();
  EXPECT_EQ(img->sprite, SpriteShape::RoundedRect);
  EXPECT_EQ(img->fillMethod, FillMethod::Radial);
  EXPECT_FLOAT_EQ(img->fillAmount, 0.25f);
  EXPECT_FALSE(play->GetComponent<Button>()->interactable);
  EXPECT_EQ(play->GetComponent<Button>()->transition, SelectionTransition::None);
  auto* label = play->Find("Label")->GetComponent<Text>();
  EXPECT_EQ(label->text, "PLAY");
  EXPECT_EQ(label->alignment, TextAlign::Left);
  ExpectRect(play->GetComponent<RectTransform>()->ScreenRect(), {340, 1670}, {740, 1820}, "button from JSON");
  ExpectRect(play->Find("Label")->GetComponent<RectTransform>()->ScreenRect(), {340, 1670}, {740, 1820},
             "label");
}

}  // namespace
}  // namespace ib
