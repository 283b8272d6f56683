#pragma once
// Something a canvas draws on a UI node: an image or a text. Its colour is multiplied by the
// tint its button gives it and by the alpha of the canvas groups above it. A graphic that is a
// raycast target catches touches (even when fully transparent); others let them through.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiGeometry.h"

namespace ib {

class RectTransform;
class Shadow;
class Outline;

// Where and how a graphic is drawn this frame.
struct UiDrawContext {
  UiRect rect;         // the widget's rectangle in its own space
  Affine2 toScreen;    // its own space to screen pixels
  float alpha = 1.0f;  // the canvas groups' alpha
  glm::vec4 clip{-1e9f, -1e9f, 1e9f, 1e9f};
  const Shadow* shadow = nullptr;  // effects on the same node
  const Outline* outline = nullptr;
};

// The screen box of a widget rectangle: centre, size, turn about the centre, mean scale.
struct ScreenBox {
  glm::vec2 center{0.0f};
  glm::vec2 size{0.0f};
  float rotation = 0.0f;
  float scale = 1.0f;
  static ScreenBox Of(const Affine2& toScreen, const UiRect& r);
};

class Graphic : public Component {
 public:
  // Event lists name the graphic's shared operations under this class name.
  static constexpr const char* kTypeName = "Graphic";

  glm::vec4 color{1.0f};
  bool raycastTarget = true;
  // Multiplies the colour; set by a button's transition, not saved.
  glm::vec4 tint{1.0f};

  void Fields(FieldVisitor& v) override;
  void SetColor(glm::vec4 c) { color = c; }
  void SetAlpha(float a) { color.a = a; }
  float alpha() const { return color.a; }
  RectTransform* rectTransform() const;
  // The colour drawn, with the tint and the groups' alpha.
  glm::vec4 DrawColor(float groupAlpha) const {
    glm::vec4 c = color * tint;
    c.a *= groupAlpha;
    return c;
  }
  // Appends what the graphic draws.
  virtual void Draw(UiDrawList& list, const UiDrawContext& ctx) = 0;
};

}  // namespace ib
