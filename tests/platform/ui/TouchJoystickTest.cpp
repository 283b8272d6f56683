// The floating joystick: it appears where the finger goes down in its area, its value is the
// knob's offset over its range (clamped to length 1, +y up), and it goes back when released.

#include <gtest/gtest.h>

#include "UiFixture.h"
#include "platform/ui/Button.h"
#include "platform/ui/TouchJoystick.h"

namespace ib {
namespace {

using test::UiTest;

// These tests drive an on-screen stick through simulated touches and check its value, the values
// it reports, and where its base and knob stand on screen. Each test calls Build() first, which
// makes the canvas and stick, records what the listener receives, and notes the resting place of
// the base after one frame. The touch tests then send pointer steps, each running a frame, while
// the manual test calls the stick's operations directly. Screen y grows downward but the stick's y
// grows upward, so expected values flip the sign.
class TouchJoystickTest : public UiTest {
 protected:
  void Build() {
    Canvas* c = CreateCanvas(*engine, "C");
    // The lower half of the screen steers.
    stick = CreateJoystick(c->node(), "Stick", {0, 960, 0, 0}, 260);
    stick->onValue.AddListener([this](glm::vec2 v) { reported.push_back(v); });
    base = stick->background.get();
    knob = stick->handle.get();
    RunFrames(1);
    rest = base->ScreenPosition();
  }
  // The range is in canvas units, so the base's screen scale turns it into pixels, the unit of
  // pointer positions.
  float RangePx() { return stick->handleRange * base->ScreenScale().x; }
  void ExpectNear(glm::vec2 a, glm::vec2 b, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, 1e-3f) << what;
    EXPECT_NEAR(a.y, b.y, 1e-3f) << what;
  }

  TouchJoystick* stick = nullptr;
  RectTransform* base = nullptr;
  RectTransform* knob = nullptr;
  glm::vec2 rest{0.0f};
  std::vector<glm::vec2> reported;
};

// Offsets are measured from the press, not from the previous step. For example, (1.2, 1.6) has
// length 2, so it is clamped to (0.6, 0.8) and reads (0.6, -0.8) once y is flipped.
TEST_F(TouchJoystickTest, ValueFollowsTheKnobThroughADragOnEachScreen) {
  struct Step {
    glm::vec2 offset;  // finger offset from the press, in ranges (+y down the screen)
    glm::vec2 value;
  };
  const Step steps[] = {
      {{0.5f, 0.0f}, {0.5f, 0.0f}},
      {{0.0f, -3.0f}, {0.0f, 1.0f}},  // far up, out of the area: clamped to the rim
      {{1.2f, 1.6f}, {0.6f, -0.8f}},
      {{-0.3f, 0.4f}, {-0.3f, -0.4f}},
  };
  for (glm::ivec2 screen : {glm::ivec2(1080, 1920), glm::ivec2(720, 1280)}) {
    // The size must be set before Build(), whose frame lays out the stick and fixes the resting
    // position.
    SetScreen(screen.x, screen.y);
    reported.clear();
    Build();
    std::string where = std::to_string(screen.x) + "x" + std::to_string(screen.y);
    glm::vec2 press = rest + glm::vec2(-200, -100) * base->ScreenScale();
    Down(press);
    ExpectNear(base->ScreenPosition(), press, "the base comes to the finger " + where);
    ExpectNear(stick->value(), glm::vec2(0.0f), where);
    for (const Step& s : steps) {
      Move(press + s.offset * RangePx());
      ExpectNear(stick->value(), s.value, where);
      ExpectNear(reported.back(), s.value, "reported " + where);
      glm::vec2 knobOffset = knob->ScreenPosition() - press;
      ExpectNear(knobOffset, glm::vec2(s.value.x, -s.value.y) * RangePx(), "knob " + where);
      EXPECT_LE(glm::length(stick->value()), 1.0f + 1e-5f);
    }
    Up(press);
    ExpectNear(stick->value(), glm::vec2(0.0f), "released " + where);
    RunFrames(1);
    ExpectNear(reported.back(), glm::vec2(0.0f), where);
    ExpectNear(base->ScreenPosition(), rest, "the base goes back " + where);
    ExpectNear(knob->ScreenPosition(), rest, "the knob goes back " + where);
    // The parent is the canvas, so the whole tree goes and the next screen starts with one stick
    // feeding the listener. The fixture's pointers dangle until Build() sets them again.
    engine->DestroyImmediate(stick->node()->Parent());
  }
}

TEST_F(TouchJoystickTest, ReportsEveryFrameAndASwitchedOffAxisReadsZero) {
  Build();
  stick->useY = false;
  RunFrames(3);
  // One report comes from the frame inside Build() and three from the frames above.
  EXPECT_EQ(reported.size(), 4u);
  glm::vec2 press{300, 1300};
  Down(press);
  Move(press + glm::vec2(0, -RangePx()));
  ExpectNear(stick->value(), glm::vec2(0.0f), "up with y off");
  // The y part is dropped before clamping: clamping the diagonal (1, 1) first would leave x at
  // about 0.71 instead of 1.
  Move(press + glm::vec2(RangePx(), -RangePx()));
  ExpectNear(stick->value(), glm::vec2(1.0f, 0.0f), "right with y off");
  Up(press);
}

TEST_F(TouchJoystickTest, TouchesOutsideTheAreaOrOnWidgetsAboveItDoNotSteer) {
  Build();
  Button* pause =
      CreateButton(stick->node()->Parent(), "Pause", "II", {1, 1}, {-100, -100}, {150, 150}, {1, 1, 1, 1});
  Down({540, 500});  // upper half
  EXPECT_FALSE(stick->dragging());
  Up({540, 500});
  Down(Centre(pause->node()->GetComponent<RectTransform>()));
  EXPECT_FALSE(stick->dragging());
  Up(Centre(pause->node()->GetComponent<RectTransform>()));
  // The same stick does respond to a press on its free area, so the refusals above come from where
  // those touches landed.
  Down({540, 1500});
  EXPECT_TRUE(stick->dragging());
  Up({540, 1500});
}

TEST_F(TouchJoystickTest, ManualModeOffersTheThreeOperations) {
  Build();
  stick->mode = JoystickMode::Manual;
  Down({300, 1300});
  EXPECT_FALSE(stick->dragging());
  ExpectNear(base->ScreenPosition(), rest, "touches leave a manual base alone");
  Up({300, 1300});
  base->SetScreenPosition({400, 1500});
  // Initialise() takes the base's current position as neutral, so it has to follow the move.
  stick->Initialise();
  ExpectNear(stick->neutralPoint(), {400, 1500}, "neutral where the base stands");
  stick->DragStep({400 + 2 * RangePx(), 1500});
  ExpectNear(stick->value(), {1, 0}, "clamped to the range");
  ExpectNear(knob->ScreenPosition(), {400 + RangePx(), 1500}, "knob on the rim");
  // Each step is measured from the neutral point, so the earlier overshoot to the rim leaves no
  // trace.
  stick->DragStep({400, 1500 + 0.25f * RangePx()});
  ExpectNear(stick->value(), {0, -0.25f}, "a quarter down");
  stick->EndDrag();
  ExpectNear(stick->value(), {0, 0}, "ended");
  ExpectNear(knob->ScreenPosition(), {400, 1500}, "knob back to neutral");
}

}  // namespace
}  // namespace ib
