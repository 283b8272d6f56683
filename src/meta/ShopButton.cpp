/*
 * Takes a shop item from its stored state to a press, a payment and its use. Start finds the
 * enclosing shop, reads the lock and video count from the preferences, then sets the label, with
 * virtual hooks letting subclasses add their own look and selection. TryUseOrBuy gives the current
 * state to shop::DecidePress and carries out the action it returns. Coins and videos both end in
 * Unlock, which stores the result before it updates the look and selects the item.
 */
#include "meta/ShopButton.h"

#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include "flow/GameAnalytics.h"
#include "meta/CurrencyManager.h"
#include "meta/IFocusableShop.h"
#include "meta/ShopRules.h"
#include "meta/RewardedVideo.h"
#include "persistence/CustomSettings.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiTweens.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(ShopButton);

IB_AT_STARTUP(RegisterShopButtonCalls) { RegisterMethod<ShopButton>("TryUseOrBuy", &ShopButton::TryUseOrBuy); }

void ShopButton::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("itemName", itemName);
  v.Field("unlockMethod", unlockMethod);
  v.Field("price", price);
  v.Field("videosToUnlock", videosToUnlock);
  v.Field("isLocked", isLocked);
  v.Field("lockImage", lockImage);
  v.Field("priceText", priceText);
  v.Field("unlockReasonText", unlockReasonText);
}

void ShopButton::Awake() {
  // A non-zero listener_ means the press is already connected; adding a second listener would run
  // TryUseOrBuy twice for one click.
  if (auto* b = GetComponent<Button>(); b && listener_ == 0) listener_ = b->onClick.AddListener([this] { TryUseOrBuy(); });
}

void ShopButton::Start() {
  // Climbs from the parent and stops at the nearest ancestor with a component that implements
  // IFocusableShop. selfShop_ stays null if there is none, so its users must check it.
  for (Node* n = node()->Parent(); n && !selfShop_; n = n->Parent()) {
    for (const auto& c : n->Components()) {
      if (auto* shop = dynamic_cast<IFocusableShop*>(c.get())) {
        selfShop_ = shop;
        break;
      }
    }
  }
  // The lock state and video count are read before the label is built, since ShowPriceLabel
  // depends on both.
  isLocked = CheckIfLocked();
  seenVideos = PlayerPrefs::GetInt(shop::SeenVideosKey(itemName), 0);
  SetupKind();
  ShowPriceLabel();
  SetLockImage();
}

bool ShopButton::ComesFromMeta() const { return shop::ComesFromMeta(unlockMethod); }

bool ShopButton::IsInPassedItemsList() const {
  return PlayerPrefs::GetString(shop::PassedItemKey(itemName), "Nope") == "Yes";
}

bool ShopButton::CheckIfLocked() {
  // A missing key reads as 1, so an item never stored counts as locked here.
  const int stored = PlayerPrefs::GetInt(shop::LockedKey(itemName), 1);
  if (ComesFromMeta() && stored == 1) SetupByType();
  return shop::IsLocked(unlockMethod, price, stored);
}

Node* ShopButton::GetIcon() const { return node()->ChildCount() > 0 ? node()->Child(0) : nullptr; }

void ShopButton::ShowNewBadge(const TemplateRef& badge) {
  const bool block = PlayerPrefs::GetInt(shop::BlockNotificationKey(itemName), 0) == 1;
  // Presence is read separately because the default of 1 makes a key that was never written look
  // the same as one stored as locked.
  const bool present = PlayerPrefs::HasKey(shop::LockedKey(itemName));
  const int stored = PlayerPrefs::GetInt(shop::LockedKey(itemName), 1);
  const int recent = PlayerPrefs::GetInt(shop::RecentlyUnlockedKey(itemName), 1);
  if (!shop::ShowsNewBadge(block, present, stored, recent)) return;
  // Cleared before the badge is made, so the greeting is used up even when the template is
  // missing; the shop is still focused in that case.
  PlayerPrefs::SetInt(shop::RecentlyUnlockedKey(itemName), 0);
  if (engine() && !badge.name.empty() && engine()->Templates().Has(badge.name)) {
    notification = engine()->Templates().Instantiate(badge, node());
  } else {
    Log::Warning("(Quarn) No new-item badge template for " + itemName);
  }
  if (selfShop_) selfShop_->FocusOnButton(node());
}

void ShopButton::ShowPriceLabel() {
  if (!priceText) return;
  priceText->node()->SetActive(isLocked);
  // Only coin and video items get their text written below; for other unlock methods the label
  // keeps the text it already has.
  if (!isLocked) return;
  if (unlockMethod == Unlock_Type::MONEY) {
    priceText->text = std::to_string(price);
  } else if (unlockMethod == Unlock_Type::VIDEO) {
    // The coin symbol gives way to the video count.
    if (auto* coin = priceText->GetComponentInChildren<Image>(true)) coin->node()->SetActive(false);
    // With 3 videos needed and 1 seen, 2 are left. An item that needs a single video uses the FREE
    // text instead of a count.
    const int left = videosToUnlock - seenVideos;
    AutoLocalizedText::Show(priceText.get(), videosToUnlock == 1 ? textkeys::FREE : textkeys::VIDEOS_LEFT,
                            {std::to_string(left)}, shop::VideoLabel(videosToUnlock, seenVideos));
  }
}

void ShopButton::TryUseOrBuy() {
  // Any press dismisses the new-item badge, whatever action follows.
  if (notification) {
    Destroy(notification.get());
    notification = nullptr;
  }
  CurrencyManager* coins = CurrencyManager::get();
  // Without a currency manager the balance counts as 0.
  const int balance = coins ? coins->currentCoins() : 0;
  switch (shop::DecidePress(IsWeapon(), isLocked, unlockMethod, videosToUnlock, price, balance)) {
    case shop::PressAction::Select: SelectItem(); break;
    case shop::PressAction::RequestVideo: RequestVideo(); break;
    case shop::PressAction::Buy: Unlock(false); break;
    case shop::PressAction::LackOfMoney: HighightLackOfMoney(); break;
    case shop::PressAction::Nothing: break;
  }
}

void ShopButton::RequestVideo() {
  if (showingRewardedVideo_) return;
  if (CustomSettings::GameSettings::Get().disableVorlundSDK) {
    OnSeenRewardedVideo(true);
    return;
  }
  ServicesManager* services = ServicesManager::get();
  MaxAdsManager* ads = services ? services->adsManager.get() : nullptr;
  // The ad service never answers when no video is ready: asking then would leave the button
  // waiting for good.
  if (!ads || !ads->IsRewardedReady()) return;
  // Set before the request so that the answer clears it even if it were to arrive inside the Show
  // call.
  showingRewardedVideo_ = true;
  RewardedVideo::Show(*ads, this, &ShopButton::OnSeenRewardedVideo, false);
}

void ShopButton::OnSeenRewardedVideo(bool success) {
  // Cleared before the outcome is checked, so a video closed early leaves the button ready for
  // another try.
  showingRewardedVideo_ = false;
  if (!success) return;
  ++seenVideos;
  // With 3 videos needed, the first stores 1 and shows "x2", the second stores 2 and shows "x1",
  // and the third goes on to Unlock. That last count is not stored, as the lock key then records
  // the outcome.
  if (seenVideos < videosToUnlock) {
    PlayerPrefs::SetInt(shop::SeenVideosKey(itemName), seenVideos);
    if (priceText) priceText->text = "x" + std::to_string(videosToUnlock - seenVideos);
    return;
  }
  Unlock(false);
}

void ShopButton::Unlock(bool isFree) {
  {
    // The coins and the unlock are one write: a kill keeps both or neither.
    PlayerPrefs::Batch together;
    // Unlock(false) also serves video items; the check on the method keeps them from being
    // charged. The balance is not tested here, so callers must settle that the item can be paid
    // for first.
    if (!isFree && unlockMethod == Unlock_Type::MONEY) {
      if (CurrencyManager* coins = CurrencyManager::get()) coins->SubstractCoins(price);
    }
    PlayerPrefs::SetInt(shop::LockedKey(itemName), 0);
    PlayerPrefs::SetInt(shop::BlockNotificationKey(itemName), 1);
    // With the key gone, IsInPassedItemsList reads its default "Nope" and returns false for this
    // weapon.
    if (IsWeapon()) PlayerPrefs::DeleteKey(shop::PassedItemKey(itemName));
  }
  // The batch's scope has closed by now, so the event, the new look and the selection all follow
  // the stored unlock.
  isLocked = false;
  GameAnalytics::CustomEvent("ItemUnlocked:" + itemName, 0.0f);
  Log::Info("(Quarn) Unlocked " + itemName);
  ShowUnlocked();
  SelectItem();
}

void ShopButton::ShowUnlocked() {
  if (lockImage) lockImage->SetActive(false);
  if (priceText) priceText->node()->SetActive(false);
}

void ShopButton::HighightLackOfMoney() {
  // A press during a running flash is ignored; otherwise the red colour and stretched height would
  // be captured as the values to return to.
  if (!priceText || highlightLackOfMoneyAnimation) return;
  highlightLackOfMoneyAnimation = true;
  Text* label = priceText.get();
  const glm::vec4 color = label->color;
  Node* n = label->node();
  const glm::vec3 scale = n->LocalScale();
  DOColor(label, {0.95f, 0.2f, 0.2f, color.a}, 0.1f).SetEase(Ease::OutExpo).OnComplete([label, color] {
    DOColor(label, color, 0.5f).SetEase(Ease::Linear);
  });
  Ref<ShopButton> self = this;
  // A height of 1 grows to 1.45 in 0.1 seconds and returns in 0.5, so the flag blocks a new flash
  // for about 0.6 seconds. The Ref is tested at the end because the button may be gone by then.
  DOScaleY(n, scale.y * 1.45f, 0.1f).SetEase(Ease::OutExpo).OnComplete([n, scale, self] {
    DOScaleY(n, scale.y, 0.5f).SetEase(Ease::Linear).OnComplete([self] {
      if (self) self->highlightLackOfMoneyAnimation = false;
    });
  });
}

}  // namespace ib
