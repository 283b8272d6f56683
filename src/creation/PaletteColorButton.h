#pragma once
// A round colour swatch of the draw zone's palette. Tapping it sets the brush: its material
// (by name) and, when usePaintColor is set, its own paint colour; otherwise the colour of its
// image is the colour.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "creation/IColorButton.h"
#include "platform/core/Component.h"

namespace ib {

class Material;

class PaletteColorButton : public Component, public IColorButton {
  IB_COMPONENT(PaletteColorButton)
 public:
  bool usePaintColor = false;
  glm::vec4 paintColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string brushMaterial = "Fighter";

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  glm::vec4 PaintColor() const override;
  // The brush material the swatch paints with.
  std::shared_ptr<Material> BrushMaterial() const;
  // Sets the brush on the drawing controller.
  void SelectItem();

 private:
  int listener_ = 0;
};

}  // namespace ib
