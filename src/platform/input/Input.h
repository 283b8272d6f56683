#pragma once
// What the player's fingers, mouse and keys do this frame, read the same way whatever the
// source: a touch screen, the mouse (its left button is the first finger), an input script or
// the bot. The input system refreshes it at the start of every frame.
//
//   for (int i = 0; i < Input::touchCount(); ++i) {
//     Touch t = Input::GetTouch(i);
//     if (t.phase == TouchPhase::Began) ...
//   }
//
// Mouse button 0 follows finger 0 (so a scripted tap also reads as a click), and the mouse
// position is finger 0's while it is down.

#include <array>
#include <glm/glm.hpp>
#include <set>
#include <vector>

#include "platform/input/KeyCode.h"
#include "platform/input/Touch.h"

namespace ib {

// The state the facade reads; written by the input system.
struct InputState {
  std::vector<Touch> touches;
  glm::vec2 mousePosition{0.0f};
  glm::vec2 scrollDelta{0.0f};
  std::array<bool, 3> mouseHeld{};
  std::array<bool, 3> mouseDown{};
  std::array<bool, 3> mouseUp{};
  std::set<KeyCode> keysHeld;
  std::set<KeyCode> keysDown;
  std::set<KeyCode> keysUp;
  // Forgets what happened in the last frame (presses and releases), keeping what is held.
  void BeginFrame();
  void Reset() { *this = InputState{}; }
};

class Input {
 public:
  static int touchCount();
  // The i-th touch of this frame, oldest first; an out-of-range index gives a Canceled touch
  // with finger id -1.
  static Touch GetTouch(int index);
  static const std::vector<Touch>& touches();
  // Screen pixels, origin top left.
  static glm::vec2 mousePosition();
  // The wheel this frame (+y: turned away from the player).
  static glm::vec2 mouseScrollDelta();
  // 0 left (finger 0), 1 right, 2 middle.
  static bool GetMouseButton(int button);
  static bool GetMouseButtonDown(int button);
  static bool GetMouseButtonUp(int button);
  static bool GetKey(KeyCode key);
  static bool GetKeyDown(KeyCode key);
  static bool GetKeyUp(KeyCode key);
  static bool anyKeyDown();

  static InputState& State();
};

}  // namespace ib
