/*
 * Serves the game's input queries from one shared InputState, which the input system writes and
 * these functions read. BeginFrame must run before a frame's events are recorded, or it would wipe
 * that frame's own presses.
 */
#include "platform/input/Input.h"

namespace ib {

void InputState::BeginFrame() {
  mouseDown = {};
  mouseUp = {};
  keysDown.clear();
  keysUp.clear();
  scrollDelta = glm::vec2(0.0f);
}

InputState& Input::State() {
  // Built on the first call and kept until the program ends, so it outlives an engine.
  static InputState s;
  return s;
}

int Input::touchCount() { return static_cast<int>(State().touches.size()); }

Touch Input::GetTouch(int index) {
  const auto& t = State().touches;
  if (index < 0 || index >= static_cast<int>(t.size())) return Touch{};
  return t[static_cast<std::size_t>(index)];
}

const std::vector<Touch>& Input::touches() { return State().touches; }
glm::vec2 Input::mousePosition() { return State().mousePosition; }
glm::vec2 Input::mouseScrollDelta() { return State().scrollDelta; }

namespace {
// The button arrays hold three entries and the getters test this first, so button 3 or -1 reads as
// false instead of indexing outside them.
bool ValidButton(int b) { return b >= 0 && b < 3; }
}  // namespace

bool Input::GetMouseButton(int b) { return ValidButton(b) && State().mouseHeld[static_cast<std::size_t>(b)]; }
bool Input::GetMouseButtonDown(int b) {
  return ValidButton(b) && State().mouseDown[static_cast<std::size_t>(b)];
}
bool Input::GetMouseButtonUp(int b) { return ValidButton(b) && State().mouseUp[static_cast<std::size_t>(b)]; }
bool Input::GetKey(KeyCode k) { return State().keysHeld.count(k) > 0; }
bool Input::GetKeyDown(KeyCode k) { return State().keysDown.count(k) > 0; }
bool Input::GetKeyUp(KeyCode k) { return State().keysUp.count(k) > 0; }
bool Input::anyKeyDown() { return !State().keysDown.empty(); }

}  // namespace ib
