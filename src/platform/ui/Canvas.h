#pragma once
// A screen-space canvas: the root of a UI tree, drawn over the 3D scene.
//
// Screens are laid out at a reference resolution (1080x1920, portrait) and scaled to the real
// screen: the scale blends the width ratio and the height ratio (geometrically) by
// matchWidthOrHeight (0: follow the width, 1: follow the height). The canvas's rectangle is the
// screen divided by that scale, so a widget anchored to a corner stays in that corner on any
// screen. Canvases draw in increasing sortOrder (equal orders in the order they were enabled);
// a canvas inside another canvas is a plain part of the outer one.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"

namespace ib {

class RectTransform;

class Canvas : public Component {
  IB_COMPONENT(Canvas)
 public:
  glm::vec2 referenceResolution{1080.0f, 1920.0f};
  float matchWidthOrHeight = 0.5f;
  int sortOrder = 0;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // Reference units to screen pixels for the current screen.
  float ScaleFactor() const;
  // The canvas's size in its own units (the screen divided by the scale).
  glm::vec2 Size() const;
  // The scale for a screen and reference resolution, blended by match (0 width .. 1 height).
  static float ScaleFor(glm::vec2 screen, glm::vec2 reference, float match);
  // True when no canvas sits above this one.
  bool IsRootCanvas() const;
  // Puts the canvas node at the screen's origin with the canvas scale, so that the world
  // position of any UI node below it is its screen position in pixels.
  void ApplyLayout();
  RectTransform* rectTransform() const;

  // The enabled root canvases on active nodes, in drawing order (lowest sortOrder first).
  static std::vector<Canvas*> RootCanvasesInOrder();

 private:
  long long enableOrder_ = 0;
};

}  // namespace ib
