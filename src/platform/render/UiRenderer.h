#pragma once
// Draws the UI draw list on top of the 3D scene: shapes with smooth edges computed per pixel
// (rounded boxes, circles, rings, stars, arrows, the icons), fills, clip rectangles, render
// textures, and text with outline and shadow.

#include <glm/glm.hpp>

#include "platform/render/ScreenView.h"
#include "platform/render/UiDrawList.h"

namespace ib {

class UiRenderer {
 public:
  // Draws the list (view pixels, origin top left) over the game's view, which lies at view in
  // a window of this size.
  static void Draw(const UiDrawList& list, const ViewRect& view, glm::ivec2 window);
  // Asks every UI source for its list and draws them in order.
  static void DrawSources(const ViewRect& view, glm::ivec2 window);
};

}  // namespace ib
