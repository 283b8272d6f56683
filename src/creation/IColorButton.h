#pragma once
// What the drawing controller asks of a colour button: the colour its strokes take. The
// palette's colour buttons (the shop's colours) implement it.

#include <glm/glm.hpp>

namespace ib {

class IColorButton {
 public:
  virtual ~IColorButton() = default;
  // The paint colour (the button's own, or the colour of its image).
  virtual glm::vec4 PaintColor() const = 0;
};

}  // namespace ib
