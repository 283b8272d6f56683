/*
 * Fills in what a paint swatch adds to the shared shop button: the brush a selection sets, whether
 * the palette shows it, and how its unlock looks. Both ways of selecting hand DrawManager the
 * material and the swatch's own node; the stored paint colour goes along only when usePaintColor
 * is set. The hiding, the padlock and the free unlock all read the inherited lock state.
 */
#include "meta/ColorButton.h"

#include "creation/DrawManager.h"
#include "meta/ShopModule.h"
#include "meta/ShopRules.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Material.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(ColorButton);

IB_AT_STARTUP(RegisterColorButtonCalls) { RegisterMethod<ColorButton>("SpecialUnlock", &ColorButton::SpecialUnlock); }

void ColorButton::Fields(FieldVisitor& v) {
  ShopButton::Fields(v);
  v.Field("usePaintColor", usePaintColor);
  v.Field("paintColor", paintColor);
  v.Field("brushMaterial", brushMaterial);
  v.Field("paint3DPrefab", paint3DPrefab);
}

void ColorButton::Awake() {
  ShopButton::Awake();
  // A key never stored reads as 1, so the first run writes both values in one batch; later runs
  // find 0 and write nothing.
  if (itemName == kAlwaysUnlocked && PlayerPrefs::GetInt(shop::LockedKey(itemName), 1) != 0) {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt(shop::RecentlyUnlockedKey(itemName), 0);
    PlayerPrefs::SetInt(shop::LockedKey(itemName), 0);
  }
}

glm::vec4 ColorButton::PaintColor() const {
  if (usePaintColor) return paintColor;
  auto* img = GetComponent<Image>();
  // Without an Image the stored paintColor is returned even though usePaintColor is off.
  return img ? img->color : paintColor;
}

std::shared_ptr<Material> ColorButton::BrushMaterial() const { return MaterialLibrary::Get(brushMaterial); }

void ColorButton::SelectItem() {
  DrawManager* dm = DrawManager::get();
  if (!dm) return;
  if (usePaintColor) {
    dm->SetBrushColor(BrushMaterial(), paintColor, node());
  } else {
    dm->SetBrushColor_2(BrushMaterial(), node());
  }
}

void ColorButton::SetupKind() {
  ServicesManager* services = ServicesManager::get();
  MaxAdsManager* ads = services ? services->adsManager.get() : nullptr;
  const bool videoReady = ads && ads->IsRewardedReady();
  // Null when the swatch belongs to no colour palette; the dirty mark and the badge are then
  // skipped.
  auto* palette = dynamic_cast<ColorShopModule*>(selfShop_);
  if (shop::HiddenFromPalette(isLocked, unlockMethod, videoReady)) {
    node()->SetActive(false);
    if (palette) palette->SetDirty();
  }
  if (palette) ShowNewBadge(palette->notificationPrefab);
}

void ColorButton::SetLockImage() {
  if (lockImage) lockImage->SetActive(isLocked);
}

void ColorButton::SpecialUnlock() {
  if (isLocked) Unlock(true);
}

void ColorButton::ShowUnlocked() {
  // The swatch bursts once, then its padlock and price go.
  if (lockImage) DOPunchScale(lockImage.get(), glm::vec3(0.4f), 0.25f);
  Ref<ColorButton> self = this;
  DOPunchScale(node(), glm::vec3(0.35f), 0.35f, 8).OnComplete([self] {
    // The base version waits for the 0.35 s burst, so the padlock's 0.25 s punch is over before it
    // runs.
    if (self) self->ShopButton::ShowUnlocked();
  });
}

}  // namespace ib
