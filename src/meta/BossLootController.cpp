/*
 * Offers the loot of a defeated boss and ends the boss level once the player has answered.
 * SetupAndShow turns the level's loot text into an item or a sum of coins, fills the screen and
 * binds the buttons; without a video on offer it greys the video button and leaves WaitForVideo to
 * restore it. A press leads through the rewarded video to OnComeFromReward, which grants the loot.
 * showing_ gates the presses and the video's answer, while closed_ is never reset, so the level is
 * ended once and the screen cannot reopen.
 */
#include "meta/BossLootController.h"

#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "meta/BossLootRules.h"
#include "meta/LootButtonController.h"
#include "meta/RewardItems.h"
#include "meta/RewardedVideo.h"
#include "meta/ShopButton.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(BossLootController);

// Both handlers test showing_ first, so a call by name before the screen opens does nothing.
IB_AT_STARTUP(RegisterBossLootCalls) {
  RegisterMethod<BossLootController>("OnGetItButtonPress", &BossLootController::OnGetItButtonPress);
  RegisterMethod<BossLootController>("OnNoThanksPress", &BossLootController::OnNoThanksPress);
}

// lootIsMoney is visited too, but SetupAndShow overwrites it for whichever loot it shows.
void BossLootController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("itemIcon", itemIcon);
  v.Field("itemIconScale", itemIconScale);
  v.Field("lootQuantityText", lootQuantityText);
  v.Field("getItButton", getItButton);
  v.Field("noThanksButton", noThanksButton);
  v.Field("lootButton", lootButton);
  v.Field("loaderIcon", loaderIcon);
  v.Field("lootIsMoney", lootIsMoney);
  v.Field("lootingReward", lootingReward);
  v.Field("fallbackCoins", fallbackCoins);
  v.Field("appearTime", appearTime);
  v.Field("mainGrayColor", mainGrayColor);
  v.Field("mainOutlineGrayColor", mainOutlineGrayColor);
}

void BossLootController::SetupAndShow() {
  Log::Info("BossLootController.SetupAndShow()");
  if (showing_ || closed_) return;
  // The colours must be stored before ApplyGrayLook can run, or RestoreLook would bring back grey.
  CacheLook();
  GameManager* gm = GameManager::get();
  // Without a manager, a level or a boss view the text stays empty, which parses as no loot and
  // wins the level at once.
  auto* boss = gm && gm->currentLevel ? dynamic_cast<BossLevelView*>(gm->currentLevel.get()) : nullptr;
  const std::string text = boss ? boss->bossLoot : std::string();
  bossloot::Loot loot = bossloot::Parse(text);
  if (loot.kind == bossloot::Kind::None) {
    CloseAndContinue();
    return;
  }
  if (loot.kind == bossloot::Kind::Item) {
    ShopButton* item = rewarditems::Find(loot.item);
    if (!item) {
      Log::Warning("(BossLootController) the boss loot \"" + loot.item + "\" is no shop item: the loot is " +
                   std::to_string(fallbackCoins) + " coins instead");
      // Rewriting the kind sends this loot through the coin branch below, which is why that branch
      // is a separate if and not an else.
      loot.kind = bossloot::Kind::Coins;
      loot.coins = fallbackCoins;
    } else {
      if (rewarditems::Owned(item->itemName)) {
        CloseAndContinue();
        return;
      }
      // lootItemName takes the shop's own name for the item; Grant and Pass use it later.
      unlockingWeapon = Ref<ShopButton>(item);
      lootItemName = item->itemName;
      lootIsMoney = false;
      if (itemIcon) {
        itemIcon->SetActive(true);
        rewarditems::ShowPicture(item, itemIcon.get(), itemIconScale);
      }
      if (lootQuantityText) lootQuantityText->node()->SetActive(false);
      if (lootButton) lootButton->node()->SetActive(false);
    }
  }
  // A loot text of "250" sets lootingReward, the loot button's totalMoney and the shown text to
  // 250. With an unknown item the same three get fallbackCoins.
  if (loot.kind == bossloot::Kind::Coins) {
    lootingReward = loot.coins;
    lootIsMoney = true;
    Log::Info("Money Reward! " + std::to_string(lootingReward));
    if (lootButton) {
      lootButton->node()->SetActive(true);
      lootButton->totalMoney = lootingReward;
    }
    if (lootQuantityText) {
      lootQuantityText->node()->SetActive(true);
      lootQuantityText->SetText(std::to_string(lootingReward));
    }
    if (itemIcon) itemIcon->SetActive(false);
  }

  showing_ = true;
  node()->SetActive(true);
  // The scale has to be read before the next step sets it to zero, since the opening tween grows
  // back to it.
  if (!restScaleKnown_) {
    restScale_ = node()->LocalScale();
    restScaleKnown_ = true;
  }
  node()->SetLocalScale(glm::vec3(0.0f));
  DOScale(node(), restScale_, appearTime).SetEase(Ease::OutBack).SetUpdate(true);

  // Binding twice would run a handler twice for one press.
  if (!bound_) {
    bound_ = true;
    Ref<BossLootController> self(this);
    if (getItButton) getItButton->onClick.AddListener([self] {
      if (self) self->OnGetItButtonPress();
    });
    if (noThanksButton) noThanksButton->onClick.AddListener([self] {
      if (self) self->OnNoThanksPress();
    });
  }
  offersVideo = RewardedVideo::OnOffer();
  if (!offersVideo) {
    if (loaderIcon) loaderIcon->SetActive(true);
    ApplyGrayLook();
    StartSequence(WaitForVideo());
  } else if (loaderIcon) {
    loaderIcon->SetActive(false);
  }
}

void BossLootController::CacheLook() {
  // Colours already stored are kept: a second pass could pick up the grey ones.
  if (!getItButton || !imageColors.empty() || !textColors.empty()) return;
  Node* b = getItButton->node();
  for (Image* i : b->GetComponentsInChildren<Image>(true)) imageColors.push_back(i->color);
  for (Text* t : b->GetComponentsInChildren<Text>(true)) textColors.push_back(t->color);
  for (Outline* o : b->GetComponentsInChildren<Outline>(true)) outlineColors.push_back(o->effectColor);
  for (Shadow* s : b->GetComponentsInChildren<Shadow>(true)) shadowColors.push_back(s->effectColor);
}

// Greys the button's own image, and the outlines and shadows of the button and its children. Text
// colours stay as they are.
void BossLootController::ApplyGrayLook() {
  if (!getItButton) return;
  Node* b = getItButton->node();
  if (auto* image = b->GetComponent<Image>()) image->SetColor(mainGrayColor);
  for (Outline* o : b->GetComponentsInChildren<Outline>(true)) o->effectColor = mainOutlineGrayColor;
  for (Shadow* s : b->GetComponentsInChildren<Shadow>(true)) s->effectColor = mainOutlineGrayColor;
}

// Pairs colours with components by position, so it must query the same types in the same way as
// CacheLook. The double bound covers a changed child count: with 3 stored colours and 4 images,
// the fourth image is left alone.
void BossLootController::RestoreLook() {
  if (!getItButton) return;
  Node* b = getItButton->node();
  const auto images = b->GetComponentsInChildren<Image>(true);
  for (std::size_t k = 0; k < images.size() && k < imageColors.size(); ++k) images[k]->SetColor(imageColors[k]);
  const auto texts = b->GetComponentsInChildren<Text>(true);
  for (std::size_t k = 0; k < texts.size() && k < textColors.size(); ++k) texts[k]->SetColor(textColors[k]);
  const auto outlines = b->GetComponentsInChildren<Outline>(true);
  for (std::size_t k = 0; k < outlines.size() && k < outlineColors.size(); ++k) outlines[k]->effectColor = outlineColors[k];
  const auto shadows = b->GetComponentsInChildren<Shadow>(true);
  for (std::size_t k = 0; k < shadows.size() && k < shadowColors.size(); ++k) shadows[k]->effectColor = shadowColors[k];
}

Task BossLootController::WaitForVideo() {
  co_await WaitUntil([] { return RewardedVideo::OnOffer(); });
  if (loaderIcon) loaderIcon->SetActive(false);
  RestoreLook();
  offersVideo = true;
}

void BossLootController::OnGetItButtonPress() {
  // One request at a time: a second press while the video runs would take the loot twice.
  if (!showing_ || showingRewardedVideo) return;
  // No video is needed here, so the success path runs directly; it clears the flag again.
  if (RewardedVideo::GrantsWithoutVideo()) {
    showingRewardedVideo = true;
    OnComeFromReward(true);
    return;
  }
  MaxAdsManager* ads = RewardedVideo::Ads();
  if (!ads || !ads->IsRewardedReady()) {
    // The ad service would not answer now: the button stays grey until a video is ready.
    Log::Info("(BossLootController) no rewarded video is ready");
    return;
  }
  // Set before Show, because an answer arriving during that call clears the flag; setting it
  // afterwards would leave it on and block later presses.
  showingRewardedVideo = true;
  RewardedVideo::Show(*ads, this, &BossLootController::OnComeFromReward, true);
}

// Clearing the flag comes first so that a failed video can be tried again. An answer that arrives
// after "no thanks" has closed the screen is dropped.
void BossLootController::OnComeFromReward(bool success) {
  showingRewardedVideo = false;
  if (!success || !showing_) return;
  if (!lootIsMoney) {
    rewarditems::Grant(lootItemName);
    GameAnalytics::LootClaimedItem(lootItemName);
    CloseAndContinue();
    return;
  }
  // The coins: the level is won, and the coins fly from the loot before the next level
  // comes; the win results are skipped.
  showing_ = false;
  // Set by hand because this path does not go through CloseAndContinue, which would hide the node.
  // A later CloseAndContinue then returns early and does not end the level again.
  closed_ = true;
  if (getItButton) getItButton->SetInteractable(false);
  if (noThanksButton) noThanksButton->SetInteractable(false);
  GameAnalytics::LootClaimedCoins(lootingReward);
  GameManager* gm = GameManager::get();
  if (gm) gm->EndGame(true);
  if (gm && gm->uIManager && lootButton) {
    gm->uIManager->ClaimCoins(lootButton.get());
  } else {
    Log::Warning("(BossLootController) no screen flow to pay the loot");
  }
}

void BossLootController::OnNoThanksPress() {
  if (!showing_) return;
  // Only an item is marked as declined; coin loot takes the other branch, where nothing is
  // recorded.
  if (!lootIsMoney && !lootItemName.empty()) {
    rewarditems::Pass(lootItemName);
  } else {
    Log::Info("unlockingWeapon was null");
  }
  CloseAndContinue();
}

// Also serves SetupAndShow before anything is shown, so it tests closed_ and not showing_.
void BossLootController::CloseAndContinue() {
  if (closed_) return;
  closed_ = true;
  showing_ = false;
  node()->SetActive(false);
  if (GameManager* gm = GameManager::get()) {
    gm->EndGame(true);
  } else {
    Log::Warning("(BossLootController) no level controller: the boss level cannot end");
  }
}

}  // namespace ib
