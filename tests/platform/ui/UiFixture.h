#pragma once
// A UI test engine: the UI system installed, a screen of a chosen size, and pointer helpers
// that run one frame per pointer step (what the input layer would hand over).

#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"

namespace ib::test {

class UiTest : public EngineTest {
 protected:
  UiTest() {
    SetScreen(1080, 1920);
    engine->AddSystem(std::make_unique<UiSystem>());
  }
  ~UiTest() override {
    engine.reset();
    Screen::width = 720;
    Screen::height = 1280;
  }
  static void SetScreen(int w, int h) {
    Screen::width = w;
    Screen::height = h;
  }
  // One frame with one pointer in the given phase.
  void Pointer(PointerPhase phase, glm::vec2 p, int id = 0) {
    PointerFeed::Add({id, phase, p, false, glm::vec2(0.0f)});
    RunFrames(1);
  }
  void Down(glm::vec2 p, int id = 0) { Pointer(PointerPhase::Began, p, id); }
  void Move(glm::vec2 p, int id = 0) { Pointer(PointerPhase::Moved, p, id); }
  void Up(glm::vec2 p, int id = 0) { Pointer(PointerPhase::Ended, p, id); }
  void Tap(glm::vec2 p, int id = 0) {
    Down(p, id);
    Up(p, id);
  }
  // Drags from a to b in steps frames (down at a, moves, up at b).
  void DragPath(glm::vec2 a, glm::vec2 b, int steps) {
    Down(a);
    for (int i = 1; i <= steps; ++i) Move(glm::mix(a, b, static_cast<float>(i) / steps));
    Up(b);
  }
  static glm::vec2 Centre(RectTransform* rt) { return rt->ScreenRect().center(); }
};

}  // namespace ib::test
