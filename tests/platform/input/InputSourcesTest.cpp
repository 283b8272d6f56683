// Every source of touches ends in the same touch list and the same widget events: a touch
// screen, the mouse, an input script and the bot.

#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib {
namespace {

using test::InputTest;

// One gesture, three ways: down on the button's centre at frame 1, two moves, up at frame 5.
// The points are exact in pixels on the 720x1280 screen.
const glm::vec2 kPath[] = {{0.5f, 0.5f}, {0.5625f, 0.5f}, {0.625f, 0.53125f}};

// Each run is recorded as eight strings, one per frame, and the three lists must be equal. SDL's
// finger 7, the left mouse button and the script's finger, which is given no number, must come out
// as finger 0, or the strings would differ.
TEST_F(InputTest, ScriptTouchScreenAndMouseGiveTheSameTouchesAndClicks) {
  // Mouse events carry whole pixels, so a point that fell between two would be cut off here:
  // {0.5625, 0.5} gives (405,640) and {0.625, 0.53125} gives (450,680).
  auto px = [](glm::vec2 f) { return glm::ivec2(static_cast<int>(f.x * 720), static_cast<int>(f.y * 1280)); };

  std::vector<std::string> bySdlTouch = Record(8, [&](int f) {
    if (f == 1) input->HandleSdlEvent(Finger(SDL_FINGERDOWN, kPath[0].x, kPath[0].y));
    if (f == 2) input->HandleSdlEvent(Finger(SDL_FINGERMOTION, kPath[1].x, kPath[1].y));
    if (f == 3) input->HandleSdlEvent(Finger(SDL_FINGERMOTION, kPath[2].x, kPath[2].y));
    if (f == 5) input->HandleSdlEvent(Finger(SDL_FINGERUP, kPath[2].x, kPath[2].y));
  });
  // Restart sets clicks to 0, so this run's count is kept first.
  int sdlClicks = clicks;

  Restart();
  std::vector<std::string> byMouse = Record(8, [&](int f) {
    if (f == 1) input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, px(kPath[0]).x, px(kPath[0]).y));
    if (f == 2) input->HandleSdlEvent(MouseMotion(px(kPath[1]).x, px(kPath[1]).y, true));
    if (f == 3) input->HandleSdlEvent(MouseMotion(px(kPath[2]).x, px(kPath[2]).y, true));
    if (f == 5) input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, px(kPath[2]).x, px(kPath[2]).y));
  });
  int mouseClicks = clicks;

  Restart();
  ASSERT_TRUE(input->LoadScriptText(R"({ "events": [
      { "frame": 1, "type": "down", "x": 0.5, "y": 0.5 },
      { "frame": 2, "type": "move", "x": 0.5625, "y": 0.5 },
      { "frame": 3, "type": "move", "x": 0.625, "y": 0.53125 },
      { "frame": 5, "type": "up", "x": 0.625, "y": 0.53125 } ] })"));
  std::vector<std::string> byScript = Record(8);

  EXPECT_EQ(bySdlTouch, byScript);
  EXPECT_EQ(byMouse, byScript);
  EXPECT_EQ(byScript[1], test::DescribeTouches({{0, TouchPhase::Began, {360, 640}, {0, 0}}}));
  // Moved from (405,640) to (450,680), hence the delta {45, 40}. Frame 4 has no event and reads
  // Stationary, and the lift on frame 5 is at the same point, so its delta is 0.
  EXPECT_EQ(byScript[3], test::DescribeTouches({{0, TouchPhase::Moved, {450, 680}, {45, 40}}}));
  EXPECT_EQ(byScript[4], test::DescribeTouches({{0, TouchPhase::Stationary, {450, 680}, {0, 0}}}));
  EXPECT_EQ(byScript[5], test::DescribeTouches({{0, TouchPhase::Ended, {450, 680}, {0, 0}}}));
  EXPECT_EQ(byScript[6], "");
  // The lift at (450,680) is still inside the button, (260,590)-(460,690), so the drag counts as a
  // click.
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(sdlClicks, 1);
  EXPECT_EQ(mouseClicks, 1);
}

// The script event gives no position and no lift: one tap_widget must yield the same press and
// release, on two frames, as the finger at (0.5, 0.5).
TEST_F(InputTest, ATapOnAWidgetIsATouchOnItsCentre) {
  std::vector<std::string> bySdl = Record(4, [&](int f) {
    if (f == 1) input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    if (f == 2) input->HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f));
  });
  Restart();
  ASSERT_TRUE(
      input->LoadScriptText(R"({ "events": [ { "frame": 1, "type": "tap_widget", "name": "Go" } ] })"));
  std::vector<std::string> byScript = Record(4);
  EXPECT_EQ(bySdl, byScript);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(input->script().done());

  // The bot's tap goes the same way.
  EXPECT_TRUE(input->TapWidget("Go"));
  // The tap is queued rather than played at once, and the frames below use it up. There is no
  // Restart in between, so clicks goes from 1 to 2.
  EXPECT_TRUE(input->HasPendingInput());
  RunFrames(3);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(input->HasPendingInput());
  // For the bot a missing widget is a false result and a line in the log.
  EXPECT_FALSE(input->TapWidget("Nowhere"));
  EXPECT_TRUE(log.Has("No active widget named Nowhere to tap"));
}

TEST_F(InputTest, AStrokeSpreadsEvenlyOverItsWidgetAndFrames) {
  // A pad (100,200)-(500,600) on screen: 600x600 units at the top left, 2/3 scale.
  RectTransform* pad = CreateWidget(canvas->node(), "Pad", {0, 0}, {150, 300}, {600, 600}, {0, 0});
  AddImage(pad, glm::vec4(1));
  struct Case {
    const char* points;
    int frames;
    std::vector<glm::vec2> expected;  // positions from the press to the lift
  };
  // Positions lie at i / (frames - 1) of the path's length, then the lift repeats the last one, so
  // a stroke of n frames gives n + 1 touches. With 4 frames the 400 pixels split into steps of
  // 133.333; with 1 frame the single point is pressed and then lifted.
  const Case cases[] = {
      {"[[0, 0], [1, 0]]", 4, {{100, 200}, {233.333f, 200}, {366.667f, 200}, {500, 200}, {500, 200}}},
      // Along a bend, by distance: halfway is the corner.
      {"[[0, 0], [1, 0], [1, 1]]", 3, {{100, 200}, {500, 200}, {500, 600}, {500, 600}}},
      {"[[0.5, 0.5]]", 1, {{300, 400}, {300, 400}}},
  };
  for (const Case& c : cases) {
    Restart();
    // Restart destroyed the canvas the earlier pad was on, so it is made again on the new one.
    pad = CreateWidget(canvas->node(), "Pad", {0, 0}, {150, 300}, {600, 600}, {0, 0});
    AddImage(pad, glm::vec4(1));
    std::string text =
        std::string(R"({ "events": [ { "frame": 2, "type": "stroke", "widget": "Pad", "frames": )") +
        std::to_string(c.frames) + R"(, "points": )" + c.points + " } ] }";
    ASSERT_TRUE(input->LoadScriptText(text)) << InputScriptPlayer::FailureMessage();
    // Frames 0 and 1 come before the stroke's start.
    RunFrames(2);
    EXPECT_EQ(Input::touchCount(), 0);
    for (std::size_t i = 0; i < c.expected.size(); ++i) {
      RunFrames(1);
      ASSERT_EQ(Input::touchCount(), 1) << c.points << " step " << i;
      Touch t = Input::GetTouch(0);
      EXPECT_NEAR(t.position.x, c.expected[i].x, 0.01f) << c.points << " step " << i;
      EXPECT_NEAR(t.position.y, c.expected[i].y, 0.01f) << c.points << " step " << i;
      // The press is the first touch and the lift the last; the one-frame stroke has no Moved
      // between them.
      TouchPhase want = i == 0                       ? TouchPhase::Began
                        : i + 1 == c.expected.size() ? TouchPhase::Ended
                                                     : TouchPhase::Moved;
      EXPECT_EQ(t.phase, want) << c.points << " step " << i;
    }
    RunFrames(1);
    EXPECT_EQ(Input::touchCount(), 0);
  }
}

TEST_F(InputTest, TheLongestStrokeIsPlayedAsItGoesNotScheduledAtOnce) {
  RectTransform* pad = CreateWidget(canvas->node(), "Pad", {0, 0}, {150, 300}, {600, 600}, {0, 0});
  AddImage(pad, glm::vec4(1));
  ASSERT_TRUE(input->LoadScriptText(R"({ "events": [
      { "frame": 1, "type": "stroke", "widget": "Pad", "frames": 1000000, "points": [[0, 0], [1, 0]] },
      { "frame": 3, "type": "key", "key": "Escape" } ] })"))
      << InputScriptPlayer::FailureMessage();
  // Frames 0 to 3. The stroke began at frame 1, so this is its step 2 of 999999 and the finger has
  // gone 400 * 2 / 999999, about 0.0008 pixels. Even so it reads Moved.
  RunFrames(4);
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_NEAR(Input::GetTouch(0).position.x, 100.0f + 400.0f * 2.0f / 999999.0f, 0.01f);
  // The key plays on time in the middle of the stroke, so a long event does not hold back those
  // after it.
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  // Every touch of the run was queued at the stroke's first frame: a million of them.
  EXPECT_FALSE(input->HasPendingInput());
  EXPECT_FALSE(input->script().done());
  RunFrames(1);
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, MouseButtonZeroAndThePointerFollowTheFirstFinger) {
  input->TouchDown({100, 200});
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(0));
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(100, 200));
  input->TouchMove({120, 220});
  RunFrames(1);
  EXPECT_FALSE(Input::GetMouseButtonDown(0));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(120, 220));
  input->TouchUp({120, 220});
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(0));
  EXPECT_FALSE(Input::GetMouseButton(0));
  RunFrames(1);
  EXPECT_FALSE(Input::GetMouseButtonUp(0));
  // With no touches left, an index past the list gives a touch whose fingerId is -1.
  EXPECT_EQ(Input::GetTouch(3).fingerId, -1);
}

TEST_F(InputTest, AMouseHoversOverButtonsAndStaysAfterAClick) {
  // A motion without the button held moves the pointer but makes no touch.
  input->HandleSdlEvent(MouseMotion(360, 640, false));
  RunFrames(1);
  EXPECT_TRUE(button->isPointerInside());
  EXPECT_EQ(Input::touchCount(), 0);
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 640));
  RunFrames(1);
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 360, 640));
  // One frame for the lift and one after it, when the touch is gone and the mouse must still be
  // over the button.
  RunFrames(2);
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(button->isPointerInside());
  input->HandleSdlEvent(MouseMotion(10, 10, false));
  RunFrames(1);
  EXPECT_FALSE(button->isPointerInside());
  input->HandleSdlEvent(Window(SDL_WINDOWEVENT_LEAVE));
  RunFrames(1);
  EXPECT_FALSE(EventSystem::current()->IsPointerOverGameObject(0));
}

}  // namespace
}  // namespace ib
