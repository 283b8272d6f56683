// What SDL tells the game besides touches: keys, mouse buttons, the window's size, quitting, and
// the application going to the background (which drops touches until it comes back).

#include <gtest/gtest.h>

#include "InputFixture.h"
#include "platform/core/ComponentRegistry.h"

namespace ib {
namespace {

using test::InputTest;

// The component is created through its node, so the test reads its calls from here. The list lives
// across cases and must be cleared for each.
std::vector<bool> g_pauses;

class PauseListener : public Component {
  IB_COMPONENT(PauseListener)
 public:
  void OnApplicationPause(bool paused) override { g_pauses.push_back(paused); }
};
IB_REGISTER_COMPONENT(PauseListener);

// Each case goes through the same steps: press, leave, input while away, return, then a full
// click. Restart gives it a fresh engine, so the pause state and the clicks of the case before do
// not leak in.
TEST_F(InputTest, TheBackgroundCancelsTouchesAndDropsNewOnesUntilTheGameComesBack) {
  struct Case {
    const char* name;
    SDL_Event leave;
    SDL_Event back;
  };
  const Case cases[] = {
      {"background", Simple(SDL_APP_WILLENTERBACKGROUND), Simple(SDL_APP_DIDENTERFOREGROUND)},
      {"minimised window", Window(SDL_WINDOWEVENT_MINIMIZED), Window(SDL_WINDOWEVENT_RESTORED)},
  };
  for (const Case& c : cases) {
    Restart();
    g_pauses.clear();
    engine->CreateNode("Listener")->AddComponent<PauseListener>();
    input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f));
    RunFrames(1);
    ASSERT_EQ(Input::touchCount(), 1);

    input->HandleSdlEvent(c.leave);
    RunFrames(1);
    EXPECT_TRUE(engine->applicationPaused()) << c.name;
    EXPECT_EQ(g_pauses, std::vector<bool>{true}) << c.name;
    // The touch stays in the list for the frame of its canceling, so the game can read that phase;
    // it is gone in the frames after.
    ASSERT_EQ(Input::touchCount(), 1);
    EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled) << c.name;

    // Fingers, mouse presses and the bot's touches that come while away are dropped.
    input->HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f));
    // A new finger, the left mouse button on the button's centre and a bot touch in pixels: three
    // sources, so a drop that covers just one of them fails here.
    input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.2f, 0.2f, 9));
    input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 360, 640));
    input->TouchDown({100, 100}, 3);
    RunFrames(3);
    EXPECT_EQ(Input::touchCount(), 0) << c.name;

    input->HandleSdlEvent(c.back);
    RunFrames(1);
    EXPECT_FALSE(engine->applicationPaused());
    EXPECT_EQ(g_pauses, (std::vector<bool>{true, false})) << c.name;
    EXPECT_EQ(Input::touchCount(), 0) << "nothing saved from the pause: " << c.name;
    EXPECT_EQ(clicks, 0) << "the canceled press is no click: " << c.name;

    // A new finger id on the button's centre shows that input works again. The one click counted
    // is this one, as the canceled press gave none.
    input->HandleSdlEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.5f, 11));
    RunFrames(1);
    input->HandleSdlEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f, 11));
    RunFrames(1);
    EXPECT_EQ(clicks, 1) << c.name;
  }
}

TEST_F(InputTest, KeysReadDownHeldAndUpOnce) {
  struct Step {
    std::vector<SDL_Event> events;
    bool down, held, up;
  };
  // One entry is one frame. Down and up last a single frame while held spans the frames between:
  // the press gives down and held together, and the release frame has up but no longer held.
  const Step steps[] = {
      {{Key(SDL_KEYDOWN, SDLK_a)}, true, true, false},
      {{Key(SDL_KEYDOWN, SDLK_a, true)}, false, true, false},  // the key repeating is no new press
      {{}, false, true, false},
      {{Key(SDL_KEYUP, SDLK_a)}, false, false, true},
      {{}, false, false, false},
  };
  int i = 0;
  for (const Step& s : steps) {
    for (const SDL_Event& e : s.events) input->HandleSdlEvent(e);
    RunFrames(1);
    EXPECT_EQ(Input::GetKeyDown(KeyCode::A), s.down) << "step " << i;
    EXPECT_EQ(Input::GetKey(KeyCode::A), s.held) << "step " << i;
    EXPECT_EQ(Input::GetKeyUp(KeyCode::A), s.up) << "step " << i;
    ++i;
  }
  // Three keys go down but only two are counted: F5 adds nothing to keysDown.
  input->HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_F5));
  input->HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_7));
  input->HandleSdlEvent(Key(SDL_KEYDOWN, SDLK_UP));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Alpha7));
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::UpArrow));
  EXPECT_EQ(Input::State().keysDown.size(), 2u);
  // PressKey needs no matching release: the key goes down on the next frame and up on the one
  // after.
  input->PressKey(KeyCode::Return);
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Return));
  RunFrames(1);
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Return));
}

TEST_F(InputTest, OtherMouseButtonsTheWheelTheWindowAndQuitting) {
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONDOWN, 50, 60, SDL_BUTTON_RIGHT));
  SDL_Event wheel{};
  wheel.type = SDL_MOUSEWHEEL;
  wheel.wheel.y = 2;
  input->HandleSdlEvent(wheel);
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonDown(1));
  EXPECT_TRUE(Input::GetMouseButton(1));
  EXPECT_FALSE(Input::GetMouseButton(0));
  EXPECT_EQ(Input::touchCount(), 0);  // only the left button is a finger
  // The wheel is an amount per frame: 2 on this one, and 0 on the next without another event.
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 2));
  EXPECT_EQ(Input::mousePosition(), glm::vec2(50, 60));
  input->HandleSdlEvent(MouseButton(SDL_MOUSEBUTTONUP, 50, 60, SDL_BUTTON_RIGHT));
  RunFrames(1);
  EXPECT_TRUE(Input::GetMouseButtonUp(1));
  EXPECT_EQ(Input::mouseScrollDelta(), glm::vec2(0, 0));

  // Touches SDL makes up from the mouse, and mouse events it makes up from touches, are not
  // counted twice.
  SDL_Event fake = Finger(SDL_FINGERDOWN, 0.5f, 0.5f);
  fake.tfinger.touchId = SDL_MOUSE_TOUCHID;
  input->HandleSdlEvent(fake);
  SDL_Event fakeMouse = MouseButton(SDL_MOUSEBUTTONDOWN, 360, 640);
  fakeMouse.button.which = SDL_TOUCH_MOUSEID;
  input->HandleSdlEvent(fakeMouse);
  RunFrames(1);
  EXPECT_EQ(Input::touchCount(), 0);

  // 900x1600 has the shape of 720x1280 (both are 0.5625 as wide as high), so the view fills the
  // window and Screen takes its full size.
  input->HandleSdlEvent(Window(SDL_WINDOWEVENT_SIZE_CHANGED, 900, 1600));
  RunFrames(1);
  EXPECT_EQ(Screen::width, 900);
  EXPECT_EQ(Screen::height, 1600);
  EXPECT_FALSE(Application::quitRequested);
  input->HandleSdlEvent(Simple(SDL_QUIT));
  RunFrames(1);
  EXPECT_TRUE(Application::quitRequested);
}

}  // namespace
}  // namespace ib
