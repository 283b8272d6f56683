#pragma once
// The size of the screen in pixels: the game's portrait view inside the window or offscreen
// surface (see platform/render/ScreenView.h).

namespace ib {

struct Screen {
  static inline int width = 720;
  static inline int height = 1280;
  static inline float dpi = 160.0f;
};

}  // namespace ib
