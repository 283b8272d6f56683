/*
 * Feeds hand-made SDL events to a live engine and reads back what the input system reports, frame
 * by frame. The fixture's constructor sets the screen size and then Build adds the systems and the
 * widgets; Restart drops the engine and runs Build again on a new one. Record turns the touches of
 * a frame into text, so two runs compare as lists of strings. ScreenView, InputScriptPlayer and
 * Application keep static state that outlives an engine, which is why the destructor puts it back.
 */
#pragma once
// An engine with the input and UI systems as the program installs them (input first), a
// 720x1280 screen, and a "Go" button in the middle of a canvas counting its clicks.

#include <SDL2/SDL.h>

#include <functional>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Application.h"
#include "platform/core/Screen.h"
#include "platform/input/Input.h"
#include "platform/input/InputSystem.h"
#include "platform/render/ScreenView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace ib::test {

inline std::string DescribeTouches(const std::vector<Touch>& touches) {
  static const char* phases[] = {"Began", "Moved", "Stationary", "Ended", "Canceled"};
  std::string s;
  for (const Touch& t : touches) {
    s += "[" + std::to_string(t.fingerId) + " " + phases[static_cast<int>(t.phase)] + " " +
         std::to_string(t.position.x) + "," + std::to_string(t.position.y) + " d" +
         std::to_string(t.deltaPosition.x) + "," + std::to_string(t.deltaPosition.y) + "]";
  }
  return s;
}

class InputTest : public EngineTest {
 protected:
  InputTest() {
    ScreenView::Configure(720, 1280);
    InputScriptPlayer::ResetFailure();
    Build();
  }
  ~InputTest() override {
    // Goes first, while clicks still exists, because the button's listener holds this.
    engine.reset();
    InputScriptPlayer::ResetFailure();
    Application::quitRequested = false;
    ScreenView::Configure(720, 1280);
  }
  void Build() {
    clicks = 0;
    input = engine->AddSystem(std::make_unique<InputSystem>());
    engine->AddSystem(std::make_unique<UiSystem>());
    canvas = CreateCanvas(*engine, "C");
    // On screen: (260,590)-(460,690), centre (360,640).
    button =
        CreateButton(canvas->node(), "Go", "GO", {0.5f, 0.5f}, {0, 0}, {300, 150}, {0.3f, 0.8f, 0.3f, 1});
    button->onClick.AddListener([this] { ++clicks; });
  }
  // A fresh engine (for comparing runs).
  void Restart() {
    // Pointers a test copied from the old engine dangle after this, and clicks starts at 0 again,
    // so save a count before calling.
    engine.reset();
    engine = std::make_unique<Engine>();
    Build();
  }
  // Runs frames, feeding each frame's SDL events first, and returns each frame's touches.
  std::vector<std::string> Record(int frames, const std::function<void(int frame)>& feed = {}) {
    std::vector<std::string> out;
    for (int f = 0; f < frames; ++f) {
      // Fed before the frame runs, so what is sent at f shows in entry f of the result.
      if (feed) feed(f);
      RunFrames(1);
      out.push_back(DescribeTouches(Input::touches()));
    }
    return out;
  }

  static SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id = 7) {
    SDL_Event e{};
    e.type = type;
    // Must differ from SDL_MOUSE_TOUCHID, which would mark the touch as made up from the mouse. x
    // and y are fractions of the window, not pixels.
    e.tfinger.touchId = 3;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
  }
  static SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = 0;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
  }
  static SDL_Event MouseMotion(int x, int y, bool leftHeld) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = 0;
    e.motion.state = leftHeld ? SDL_BUTTON_LMASK : 0;
    e.motion.x = x;
    e.motion.y = y;
    return e;
  }
  static SDL_Event Key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat ? 1 : 0;
    return e;
  }
  static SDL_Event Simple(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
  }
  static SDL_Event Window(Uint8 event, int a = 0, int b = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    e.window.data1 = a;
    e.window.data2 = b;
    return e;
  }

  InputSystem* input = nullptr;
  Canvas* canvas = nullptr;
  Button* button = nullptr;
  int clicks = 0;
};

}  // namespace ib::test
