#pragma once
// A paint colour of the palette. Pressed while unlocked, it sets the brush: its material (by
// name) and, when usePaintColor is set, its own paint colour, else the colour of its image.
// Locked, it wears a padlock and its price; coins or videos buy it. Colours won on the reward
// screens, and video colours while no video is ready, stay out of the palette until won.
// "Color_Black" is always unlocked.

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "creation/IColorButton.h"
#include "meta/ShopButton.h"

namespace ib {

class Material;

class ColorButton : public ShopButton, public IColorButton {
  IB_COMPONENT(ColorButton)
 public:
  static constexpr const char* kAlwaysUnlocked = "Color_Black";

  bool usePaintColor = false;
  glm::vec4 paintColor{0.0f, 0.0f, 0.0f, 1.0f};
  std::string brushMaterial = "Fighter";
  TemplateRef paint3DPrefab;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  glm::vec4 PaintColor() const override;
  // The brush material the colour paints with.
  std::shared_ptr<Material> BrushMaterial() const;
  // Unlocks the colour for free (the colour gift).
  void SpecialUnlock();

 protected:
  void SetLockImage() override;
  void SelectItem() override;
  void SetupKind() override;
  void ShowUnlocked() override;
};

}  // namespace ib
