/*
 * Turns a tap into a brush change: Awake ties the button's click to SelectItem, which gives the
 * DrawManager a material looked up by name, this node and, with usePaintColor, the colour.
 */
#include "creation/PaletteColorButton.h"

#include "creation/DrawManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/render/Material.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"

namespace ib {

IB_REGISTER_COMPONENT(PaletteColorButton);

IB_AT_STARTUP(RegisterPaletteColorButtonCalls) {
  RegisterMethod<PaletteColorButton>("SelectItem", &PaletteColorButton::SelectItem);
}

void PaletteColorButton::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("usePaintColor", usePaintColor);
  v.Field("paintColor", paintColor);
  v.Field("brushMaterial", brushMaterial);
}

void PaletteColorButton::Awake() {
  // Zero means no listener yet, so a repeated Awake does not make one tap select twice.
  if (auto* b = GetComponent<Button>(); b && listener_ == 0) listener_ = b->onClick.AddListener([this] { SelectItem(); });
}

glm::vec4 PaletteColorButton::PaintColor() const {
  if (usePaintColor) return paintColor;
  auto* img = GetComponent<Image>();
  // A swatch without an image falls back to paintColor, opaque black by default, even though
  // usePaintColor is off.
  return img ? img->color : paintColor;
}

std::shared_ptr<Material> PaletteColorButton::BrushMaterial() const { return MaterialLibrary::Get(brushMaterial); }

void PaletteColorButton::SelectItem() {
  DrawManager* dm = DrawManager::get();
  if (!dm) return;
  if (usePaintColor) {
    dm->SetBrushColor(BrushMaterial(), paintColor, node());
  } else {
    dm->SetBrushColor_2(BrushMaterial(), node());
  }
}

}  // namespace ib
