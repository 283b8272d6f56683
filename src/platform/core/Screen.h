#pragma once
// The size of the screen (window or offscreen surface) in pixels.

namespace ib {

struct Screen {
  static inline int width = 720;
  static inline int height = 1280;
  static inline float dpi = 160.0f;
};

}  // namespace ib
