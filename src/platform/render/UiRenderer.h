#pragma once
// Draws the UI draw list on top of the 3D scene: shapes with smooth edges computed per pixel
// (rounded boxes, circles, rings, stars, arrows, the icons), fills, clip rectangles, render
// textures, and text with outline and shadow.

#include <glm/glm.hpp>

#include "platform/render/UiDrawList.h"

namespace ib {

class UiRenderer {
 public:
  // Draws the list over a screen of this size (pixels, origin top left).
  static void Draw(const UiDrawList& list, const glm::ivec2& screenSize);
  // Asks every UI source for its list and draws them in order.
  static void DrawSources(const glm::ivec2& screenSize);
};

}  // namespace ib
