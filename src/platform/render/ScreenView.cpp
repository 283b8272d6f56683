#include "platform/render/ScreenView.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Screen.h"

namespace ib {

void ScreenView::Configure(int width, int height) {
  width = std::max(1, width);
  height = std::max(1, height);
  // A landscape size is a window to play in, not the game's shape: the game stays a phone.
  shape_ = width > height ? glm::ivec2(720, 1280) : glm::ivec2(width, height);
  SetWindowSize({width, height});
}

void ScreenView::SetWindowSize(glm::ivec2 pixels) {
  window_ = glm::max(pixels, glm::ivec2(1));
  view_ = Fit(shape_, window_);
  Screen::width = view_.size.x;
  Screen::height = view_.size.y;
}

ViewRect ScreenView::Fit(glm::ivec2 shape, glm::ivec2 window) {
  shape = glm::max(shape, glm::ivec2(1));
  window = glm::max(window, glm::ivec2(1));
  // Compare the proportions in integers, so a window of the game's own shape is filled exactly.
  const long long wide = static_cast<long long>(window.x) * shape.y;
  const long long tall = static_cast<long long>(window.y) * shape.x;
  glm::ivec2 size = window;
  if (wide > tall) {
    size.x = static_cast<int>(std::lround(static_cast<double>(window.y) * shape.x / shape.y));
  } else if (tall > wide) {
    size.y = static_cast<int>(std::lround(static_cast<double>(window.x) * shape.y / shape.x));
  }
  size = glm::clamp(size, glm::ivec2(1), window);
  return {(window - size) / 2, size};
}

bool ScreenView::WindowToView(glm::vec2 window, glm::vec2& view) {
  const glm::vec2 size(view_.size);
  const glm::vec2 p = window - glm::vec2(view_.position);
  view = glm::clamp(p, glm::vec2(0.0f), size);
  return p.x >= 0.0f && p.y >= 0.0f && p.x <= size.x && p.y <= size.y;
}

}  // namespace ib
