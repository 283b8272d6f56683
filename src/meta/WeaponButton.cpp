/*
 * Gives a weapon button its locked or unlocked look and hands its weapon to the DrawManager when
 * selected. The look comes from SetBackground, which takes its colours from the ShopModule that
 * owns the button, and ShowIcon, which places and tints the icon relative to the position
 * remembered in Awake. SetupKind also turns a declined weapon into a one-video offer.
 */
#include "meta/WeaponButton.h"

#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include "creation/DrawManager.h"
#include "meta/ShopModule.h"
#include "meta/ShopRules.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace ib {

IB_REGISTER_COMPONENT(WeaponButton);

void WeaponButton::Fields(FieldVisitor& v) {
  ShopButton::Fields(v);
  v.Field("weaponPrefab", weaponPrefab);
  v.Field("nameLabel", nameLabel);
  v.Field("lockedIconLift", lockedIconLift);
  v.Field("lockedIconTint", lockedIconTint);
}

void WeaponButton::Awake() {
  ShopButton::Awake();
  if (Node* icon = GetIcon()) {
    // The resting position is stored before any lift, so ShowIcon can run repeatedly without the
    // icon drifting.
    if (auto* rt = icon->GetComponent<RectTransform>()) iconPosition_ = rt->anchoredPosition();
  }
}

void WeaponButton::SelectItem() {
  if (DrawManager* dm = DrawManager::get()) dm->OnWeaponButtonPressed(weaponPrefab);
}

void WeaponButton::SetBackground(bool locked) {
  // When the owning shop is not a ShopModule the cast gives null and the background keeps its
  // colour.
  auto* strip = dynamic_cast<ShopModule*>(selfShop_);
  auto* bg = GetComponent<Image>();
  if (strip && bg) bg->color = locked ? strip->lockedSprite : strip->unlockedSprite;
}

void WeaponButton::SetupByType() {
  SetBackground(true);
  if (priceText) {
    priceText->node()->SetActive(true);
    // The scene's reason in English, in the player's language when the way it is won has a text.
    const char* key = unlockMethod == Unlock_Type::BOSS          ? textkeys::BOSS_LOOT
                      : unlockMethod == Unlock_Type::CHEST       ? textkeys::IN_CHESTS
                      : unlockMethod == Unlock_Type::PROGRESSION ? textkeys::LEVEL_PRIZE
                                                                 : "";
    // The scene's reason goes in as the fallback, so it stays on the label when the key yields no
    // text.
    AutoLocalizedText::Show(priceText.get(), key, {}, unlockReasonText);
  }
}

void WeaponButton::ShowIcon(bool locked) {
  Node* icon = GetIcon();
  if (!icon) return;
  if (auto* rt = icon->GetComponent<RectTransform>()) {
    // With the default lift of 6, a resting y of 10 becomes 4 while locked and 10 again once
    // unlocked.
    rt->SetAnchoredPosition(iconPosition_ - glm::vec2(0.0f, locked ? lockedIconLift : 0.0f));
  }
  if (nameLabel) nameLabel->SetActive(!locked);
  // A white tint leaves the images their own colours; inactive images are included so that none
  // shows the wrong tint when it is turned on later.
  for (Image* img : icon->GetComponentsInChildren<Image>(true)) img->tint = locked ? lockedIconTint : glm::vec4(1.0f);
}

void WeaponButton::SetupKind() {
  // Rewriting the kind and the count makes the shop rules treat the weapon as a video item: its
  // label reads "Free!" and a press requests a video. An unlocked weapon keeps its own kind.
  if (IsInPassedItemsList() && isLocked) {
    unlockMethod = Unlock_Type::VIDEO;
    videosToUnlock = 1;
    if (auto* strip = dynamic_cast<ShopModule*>(selfShop_); strip && lockImage) {
      if (auto* badge = lockImage->GetComponent<Image>()) badge->sprite = strip->videoSprite;
    }
    // The offer wears the unlocked background although the weapon is still locked and its icon
    // stays dark.
    SetBackground(false);
  }
  ShowIcon(isLocked);
  if (auto* strip = dynamic_cast<ShopModule*>(selfShop_)) ShowNewBadge(strip->notificationPrefab);
  if (!isLocked) SetBackground(false);
}

void WeaponButton::SetLockImage() {
  if (lockImage) lockImage->SetActive(isLocked);
}

void WeaponButton::ShowUnlocked() {
  ShowIcon(false);
  SetBackground(false);
  ShopButton::ShowUnlocked();
}

}  // namespace ib
