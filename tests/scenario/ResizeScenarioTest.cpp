// The shipped game in a window that changes shape: the portrait view keeps the draw card, the
// strokes drawn on it and the touches in register, and every button stays on screen.

#include <SDL2/SDL_events.h>
#include <gtest/gtest.h>

#include "GameScenario.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/render/ScreenView.h"
#include "platform/render/TubeMesh.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace ib::test {
namespace {

class ResizeScenario : public GameScenario {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
    TapToStart();
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER);
  }
  void TearDown() override { ScreenView::Configure(720, 1280); }

  InputSystem* input() const { return engine->GetSystem<InputSystem>(); }
  // The window changes size, as SDL tells a resized window.
  void ResizeWindow(int width, int height) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_SIZE_CHANGED;
    e.window.data1 = width;
    e.window.data2 = height;
    input()->HandleSdlEvent(e);
    RunFrames(1);
  }
  // Moves the finger to a point of the card over some frames.
  void MoveOnCard(glm::vec2 from, glm::vec2 to, int frames) {
    for (int k = 1; k <= frames; ++k) {
      input()->TouchMove(
          PanelPoint(from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames))));
      RunFrames(1);
    }
  }
  // Where a world point shows on the card, in fractions of the card.
  glm::vec2 OnCard(const glm::vec3& world) const {
    glm::vec2 lo = PanelPoint({0, 0}), hi = PanelPoint({1, 1});
    return (ScreenOf(world) - lo) / (hi - lo);
  }
  // Every point of the part's tube, in fractions of the card.
  std::vector<glm::vec2> TubeOnCard(MonsterBodyPart* part) const {
    std::vector<glm::vec2> out;
    TubeMesh* tube = part->tube();
    for (const glm::vec3& p : tube->points) out.push_back(OnCard(tube->node()->TransformPoint(p)));
    return out;
  }
  // The widget's rectangle on the screen (the view).
  UiRect ScreenRect(const std::string& widget) const {
    RectTransform* rt = UiTree::FindWidget(widget);
    if (!rt) return {};
    UiRect r = rt->rect();
    Affine2 m = rt->LocalToScreen();
    return UiRect::FromMinMax(m.Apply(r.min), m.Apply(r.max()));
  }
};

// The stroke runs along the card's diagonal from (0.3, 0.3) to (0.6, 0.6).
void ExpectOnTheDiagonal(const std::vector<glm::vec2>& points, const char* when) {
  ASSERT_GE(points.size(), 3u) << when;
  for (glm::vec2 p : points) {
    EXPECT_NEAR(p.x, p.y, 0.01f) << when;
    EXPECT_GE(p.x, 0.3f - 0.01f) << when;
    EXPECT_LE(p.x, 0.6f + 0.01f) << when;
  }
  EXPECT_NEAR(points.front().x, 0.3f, 0.01f) << when;
  EXPECT_NEAR(points.back().x, 0.6f, 0.01f) << when;
}

TEST_F(ResizeScenario, AStrokeDrawnAcrossAResizeStaysOnTheCard) {
  input()->TouchDown(PanelPoint({0.3f, 0.3f}));
  RunFrames(1);
  MoveOnCard({0.3f, 0.3f}, {0.45f, 0.45f}, 8);
  ASSERT_TRUE(draw()->isDrawing);

  // The player drags the window into landscape mid-stroke: the game stays a portrait view.
  ResizeWindow(1000, 700);
  EXPECT_EQ(Screen::width, 394);
  EXPECT_EQ(Screen::height, 700);
  EXPECT_TRUE(draw()->isDrawing) << "the stroke goes on";
  MoveOnCard({0.45f, 0.45f}, {0.6f, 0.6f}, 8);
  input()->TouchUp(PanelPoint({0.6f, 0.6f}));
  RunFrames(4);

  auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  ExpectOnTheDiagonal(TubeOnCard(parts[0]), "in landscape");

  // The card, the palette and DONE lie inside the view.
  ASSERT_TRUE(WidgetActive("GoToRiggingButton"));
  const UiRect view{{0, 0}, {static_cast<float>(Screen::width), static_cast<float>(Screen::height)}};
  for (const char* widget : {"DrawPanel", "ColorsPalette", "GoToRiggingButton", "UndoButton"}) {
    UiRect r = ScreenRect(widget);
    EXPECT_GT(r.size.x, 0.0f) << widget;
    EXPECT_GE(r.min.x, view.min.x - 0.5f) << widget;
    EXPECT_GE(r.min.y, view.min.y - 0.5f) << widget;
    EXPECT_LE(r.max().x, view.max().x + 0.5f) << widget;
    EXPECT_LE(r.max().y, view.max().y + 0.5f) << widget;
  }

  // Back to a portrait window: the drawing is still where it was drawn.
  ResizeWindow(720, 1280);
  EXPECT_EQ(Screen::width, 720);
  ExpectOnTheDiagonal(TubeOnCard(parts[0]), "back in portrait");
}

TEST_F(ResizeScenario, ATapOnTheBarsBesideTheViewDrawsNothing) {
  ResizeWindow(1000, 700);
  // The mouse goes down on the left bar and drags across the card.
  auto mouse = [&](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.state = SDL_BUTTON_LMASK;
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    input()->HandleSdlEvent(e);
    RunFrames(1);
  };
  const glm::vec2 card = PanelPoint({0.5f, 0.5f}) + glm::vec2(ScreenView::view().position);
  mouse(SDL_MOUSEBUTTONDOWN, 100, static_cast<int>(card.y));
  for (int x = 150; x <= static_cast<int>(card.x); x += 50)
    mouse(SDL_MOUSEMOTION, x, static_cast<int>(card.y));
  mouse(SDL_MOUSEBUTTONUP, static_cast<int>(card.x), static_cast<int>(card.y));
  RunFrames(3);
  EXPECT_TRUE(Parts().empty());

  // The same drag begun on the card draws, where the card shows in the window.
  mouse(SDL_MOUSEBUTTONDOWN, static_cast<int>(card.x), static_cast<int>(card.y));
  mouse(SDL_MOUSEMOTION, static_cast<int>(card.x), static_cast<int>(card.y) + 40);
  mouse(SDL_MOUSEBUTTONUP, static_cast<int>(card.x), static_cast<int>(card.y) + 40);
  RunFrames(3);
  auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  glm::vec2 start = OnCard(parts[0]->node()->Position());
  EXPECT_NEAR(start.x, 0.5f, 0.01f);
  EXPECT_NEAR(start.y, 0.5f, 0.01f);
}

}  // namespace
}  // namespace ib::test
