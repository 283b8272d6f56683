#pragma once
// One finger on the screen this frame, as the game reads it.

#include <glm/glm.hpp>

namespace ib {

// Began: went down this frame. Moved / Stationary: still down. Ended: lifted this frame.
// Canceled: taken away (the application went to the background).
enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

struct Touch {
  int fingerId = -1;  // the lowest number free when the finger went down; the mouse is finger 0
  TouchPhase phase = TouchPhase::Canceled;
  glm::vec2 position{0.0f};       // screen pixels, origin top left
  glm::vec2 deltaPosition{0.0f};  // movement since the last frame
  bool operator==(const Touch&) const = default;
};

}  // namespace ib
