#pragma once
// A text on a UI node, laid out in the node's rectangle. Font sizes are in widget units and
// scale with the canvas. Texts let touches through unless made raycast targets.

#include <glm/glm.hpp>
#include <string>

#include "platform/ui/Graphic.h"
#include "platform/ui/UiEnums.h"

namespace ib {

class Text : public Graphic {
  IB_COMPONENT(Text)
 public:
  Text() { raycastTarget = false; }

  std::string text;
  float fontSize = 48.0f;
  TextAlign alignment = TextAlign::Center;
  bool bold = false;
  // Shrinks the font (down to minFontSize) until the text fits its rectangle.
  bool bestFit = false;
  float minFontSize = 12.0f;
  // Breaks lines between words to fit the rectangle's width (a wrapped text is not best-fitted).
  bool wrap = false;

  void Fields(FieldVisitor& v) override;
  void SetText(std::string t) { text = std::move(t); }
  // The size the text takes at its font size, in widget units.
  glm::vec2 PreferredSize() const;
  void Draw(UiDrawList& list, const UiDrawContext& ctx) override;
};

}  // namespace ib
