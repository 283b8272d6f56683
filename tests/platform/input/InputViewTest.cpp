// The game's portrait view inside a window of another shape: SDL's window pixels become view
// pixels before they are touches, the bars beside the view touch nothing, and a resize refits
// the view (and Screen) through the same window event a real window sends.

#include <gtest/gtest.h>

#include "InputFixture.h"

namespace ib {
namespace {

using test::DescribeTouches;
using test::InputTest;

TEST(ScreenViewFit, TheGamesShapeIsCentredInAnyWindow) {
  struct Case {
    const char* name;
    glm::ivec2 shape, window;
    ViewRect view;
  };
  const Case cases[] = {
      {"the game's own shape fills it", {720, 1280}, {900, 1600}, {{0, 0}, {900, 1600}}},
      {"landscape: bars left and right", {720, 1280}, {1000, 700}, {{303, 0}, {394, 700}}},
      {"narrower: bars above and below", {720, 1280}, {500, 1280}, {{0, 195}, {500, 889}}},
      {"square game in a tall window", {600, 600}, {600, 1000}, {{0, 200}, {600, 600}}},
      {"a window of nothing", {720, 1280}, {0, 0}, {{0, 0}, {1, 1}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ScreenView::Fit(c.shape, c.window), c.view) << c.name;
  }
}

TEST(ScreenViewFit, ALandscapeSizeAskedForStillShowsAPortraitGame) {
  ScreenView::Configure(1000, 700);
  EXPECT_EQ(ScreenView::windowSize(), glm::ivec2(1000, 700));
  EXPECT_EQ(ScreenView::view(), (ViewRect{{303, 0}, {394, 700}}));
  EXPECT_EQ(Screen::width, 394);
  EXPECT_EQ(Screen::height, 700);
  // A portrait (or square) size is the game's shape: the view is the whole window.
  ScreenView::Configure(540, 960);
  EXPECT_EQ(ScreenView::view(), (ViewRect{{0, 0}, {540, 960}}));
  ScreenView::Configure(64, 64);
  EXPECT_EQ(ScreenView::view(), (ViewRect{{0, 0}, {64, 64}}));
  ScreenView::Configure(720, 1280);
}

TEST_F(InputTest, WindowPixelsBecomeViewPixelsAndTheBarsTouchNothing) {
  input->HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700));
  RunFrames(1);
  ASSERT_EQ(Screen::width, 394);
  ASSERT_EQ(Screen::height, 700);

  // The mouse on the view's centre is a finger on the view's centre.
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 500, 350));
  RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(197, 350));
  // Dragged onto the right bar it is held at the view's edge, and lifts there.
  input->HandleSdlEvent(MouseMotion(900, 300, true));
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(394, 300));
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 950, 300));
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  RunFrames(1);

  // Presses on the bars (mouse or touch screen) are dropped, with their moves and lifts.
  auto onBars = Record(4, [&](int f) {
    if (f == 0) {
      input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 350));
      input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.95f, 0.5f));
    }
    if (f == 1) {
      input->HandleSdlEvent(MouseMotion(500, 350, true));
      input->HandleSdlEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.5f));
    }
    if (f == 2) {
      input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 500, 350));
      input->HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    }
  });
  EXPECT_EQ(onBars, (std::vector<std::string>{"", "", "", ""}));
  EXPECT_EQ(clicks, 0);

  // A touch-screen finger comes in fractions of the window.
  input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
  RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(197, 175));
  input->HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.25f));
  RunFrames(2);

  // The button in the middle of the view is hit where it shows, in the window's middle.
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 500, 350));
  RunFrames(1);
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 500, 350));
  RunFrames(2);
  EXPECT_EQ(clicks, 1);

  // Back to a portrait window: the view fills it again and pixels map one to one.
  input->HandleSdlEvent(Window(SDL_WINDOWEVENT_RESIZED, 720, 1280));
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 30, 40));
  RunFrames(1);
  EXPECT_EQ(Screen::width, 720);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(30, 40));
}

TEST_F(InputTest, AFingerHeldThroughAResizeKeepsItsPlaceInTheView) {
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 320));
  RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  // The window turns landscape while the finger is held still: it stays at the same fraction
  // of the (smaller) view, and has not moved for the game.
  input->HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 700));
  RunFrames(1);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 197.0f, 0.01f);
  EXPECT_NEAR(Input::GetTouch(0).position.y, 175.0f, 0.01f);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  input->HandleSdlEvent(MouseMotion(520, 175, true));
  RunFrames(1);
  EXPECT_EQ(Input::GetTouch(0).position, glm::vec2(217, 175));
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.x, 20.0f, 1e-3f);
  EXPECT_NEAR(Input::GetTouch(0).deltaPosition.y, 0.0f, 1e-3f);
}

}  // namespace
}  // namespace ib
