#pragma once
// The game's view inside the window. The game is portrait: in a window of any shape it shows a
// view of its own shape, as large as fits and centred, with black bars beside it (or above and
// below). Its shape is the configured window size (--window, 720x1280 by default) when that is
// portrait or square, else the phone's 720x1280.
//
// Everything the game measures is in view pixels with the origin at the view's top left:
// Screen's width and height, the cameras' pixel rectangles, the UI canvas, touches and the
// input script's screen points. Only the window, SDL's mouse and finger events and the GPU see
// window pixels; the input system maps them into the view before they become touches.
//
// Headless and --no-render runs have a surface of the configured size, so their view is the
// whole surface unless that size is landscape.

#include <glm/glm.hpp>

namespace ib {

// A rectangle of window pixels: its top left corner (from the window's top left) and size.
struct ViewRect {
  glm::ivec2 position{0};
  glm::ivec2 size{0};
  bool operator==(const ViewRect&) const = default;
};

class ScreenView {
 public:
  // Takes the game's shape from the configured size and a window of that size.
  static void Configure(int width, int height);
  // The window's drawable size changed: fits the view again and gives Screen its size.
  static void SetWindowSize(glm::ivec2 pixels);

  // The window's drawable size in pixels.
  static glm::ivec2 windowSize() { return window_; }
  // The game's shape (a size with the view's proportions).
  static glm::ivec2 shape() { return shape_; }
  // Where the view lies in the window.
  static ViewRect view() { return view_; }

  // A window pixel in view pixels. False when it lies on a bar; the point is then held at the
  // view's nearest edge.
  static bool WindowToView(glm::vec2 window, glm::vec2& view);
  // The largest rectangle of the shape's proportions that fits in the window, centred.
  static ViewRect Fit(glm::ivec2 shape, glm::ivec2 window);

 private:
  static inline glm::ivec2 shape_{720, 1280};
  static inline glm::ivec2 window_{720, 1280};
  static inline ViewRect view_{{0, 0}, {720, 1280}};
};

}  // namespace ib
