/*
 * Runs a visit to the chest room, from reading the stored keys and prize set to handing control
 * back through the close callback. OpenPanel sets up the state, prizes, teaser and chests;
 * OpenChest then spends a key and pays at once, while Reveal shows the prize only after a shake.
 * Each Reveal ends in ShowOffers, which brings up the video button or Continue when the keys run
 * out. Delayed tasks outlive the moment that started them, so they compare a generation number or
 * a flag before acting; whatever makes them obsolete must change it.
 */
#include "meta/ChestSystemUltimate.h"

#include "meta/RewardedVideo.h"
#include "persistence/AutoLocalizedText.h"
#include "persistence/TextKeys.h"
#include "creation/DrawManager.h"
#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "meta/ChestItemUltimate.h"
#include "meta/ChestKeys.h"
#include "meta/ColorButton.h"
#include "meta/CurrencyManager.h"
#include "meta/ShopRules.h"
#include "meta/WeaponButton.h"
#include "persistence/CustomSettings.h"
#include "persistence/DbManager.h"
#include "persistence/ItemNames.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"
#include "services/FxManager.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(ChestSystemUltimate);

IB_AT_STARTUP(RegisterChestRoomCalls) {
  RegisterMethod<ChestSystemUltimate>("ClosePanel", &ChestSystemUltimate::ClosePanel);
  RegisterMethod<ChestSystemUltimate>("OnGetMoreKeysPress", &ChestSystemUltimate::OnGetMoreKeysPress);
}

namespace {

bool Shown(const Ref<Node>& n) { return n && n->activeSelf(); }

// An unassigned node, or one without a Button, is skipped, so a room lacking some of its buttons
// still works.
void Bind(const Ref<Node>& n, std::function<void()> fn) {
  if (!n) return;
  if (auto* b = n->GetComponent<Button>()) b->onClick.AddListener(std::move(fn));
}

// Grows the node from nothing to its scale.
void Appear(Node* n, float time, Ease ease) {
  n->SetActive(true);
  // Earlier tweens end first, or they would go on changing the scale set on the next line.
  DOKill(n);
  n->SetLocalScale(glm::vec3(1.0f));
  // From makes 0 the start and the current scale the end, which is why the scale is put to 1 just
  // before.
  DOScale(n, 0.0f, time).From().SetEase(ease);
}

}  // namespace

void ChestSystemUltimate::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("chestScreen", chestScreen);
  v.Field("currentKeysText", currentKeysText);
  v.Field("chestGridTransform", chestGridTransform);
  v.Field("chestPrefab", chestPrefab);
  v.Field("rvButton", rvButton);
  v.Field("noThanksButton", noThanksButton);
  v.Field("closePanelAlternativePosition", closePanelAlternativePosition);
  v.Field("keysPanel", keysPanel);
  v.Field("keyImages", keyImages);
  v.Field("targetLockedColor", targetLockedColor);
  v.Field("targetOriginalColor", targetOriginalColor);
  v.Field("continueColor", continueColor);
  v.Field("bestPrizeIcon", bestPrizeIcon);
  v.Field("bestPrizeQuantityText", bestPrizeQuantityText);
  v.Field("bestPrizeTexture", bestPrizeTexture);
  v.Field("newColorIndicator", newColorIndicator);
  v.Field("previewPanel", previewPanel);
  v.Field("previewImage", previewImage);
  v.Field("previewColor", previewColor);
  v.Field("previewCoins", previewCoins);
  v.Field("loaderIcon", loaderIcon);
  v.Field("apparitionCurve", apparitionCurve);
  v.Field("apparitionTime", apparitionTime);
  v.Field("maxHeartBeatSize", maxHeartBeatSize);
  v.Field("middleHeartBeatSize", middleHeartBeatSize);
  v.Field("heartBeatPartDuration", heartBeatPartDuration);
  v.Field("heartPartEase", heartPartEase);
  v.Field("heartBeatPeriod", heartBeatPeriod);
  v.Field("chestSpacing", chestSpacing);
  v.Field("fallbackCoins", fallbackCoins);
  v.Field("debugOpenAtStart", debugOpenAtStart);
}

// The same noThanksButton serves later as Continue, so both uses end in ClosePanel through this
// one listener.
void ChestSystemUltimate::Awake() {
  Bind(rvButton, [this] { OnGetMoreKeysPress(); });
  Bind(noThanksButton, [this] { ClosePanel(); });
}

void ChestSystemUltimate::Start() {
  if (debugOpenAtStart) OpenPanel({});
}

void ChestSystemUltimate::Update() {
  // The video button looks grey, with its loader, while no video is ready.
  if (!Shown(rvButton)) return;
  MaxAdsManager* ads = RewardedVideo::Ads();
  // With the SDK disabled the button counts as ready, because OnGetMoreKeysPress then gives the
  // keys without a video. The two conditions must stay in step.
  const bool ready = CustomSettings::GameSettings::Get().disableVorlundSDK || (ads && ads->IsRewardedReady());
  // Work is done only when readiness changes. Running the grey branch on every frame would save
  // grey as the button's own colours.
  if (ready == !greyed_) return;
  greyed_ = !ready;
  if (loaderIcon) loaderIcon->SetActive(greyed_);
  std::vector<Graphic*> graphics = rvButton->GetComponentsInChildren<Graphic>(true);
  if (greyed_) {
    // Its own colours are kept to come back to once a video is ready.
    buttonColors_.clear();
    for (Graphic* g : graphics) {
      buttonColors_.push_back(g->color);
      // The weights add up to 1, so grey runs from 0 for black to 1 for white, and the result from
      // 0.55 to 0.90. Even a dark part looks pale, and alpha is kept.
      const float grey = 0.3f * g->color.r + 0.59f * g->color.g + 0.11f * g->color.b;
      g->color = glm::vec4(glm::vec3(0.55f + 0.35f * grey), g->color.a);
    }
  } else {
    // Colours are matched by position, so this relies on the button's graphics coming back in the
    // order in which they were saved. The second bound covers graphics added since then.
    for (std::size_t i = 0; i < graphics.size() && i < buttonColors_.size(); ++i) graphics[i]->color = buttonColors_[i];
  }
}

// Leaving the scene without ClosePanel still moves on to the next prize set, provided the room was
// opened.
void ChestSystemUltimate::OnDestroy() {
  if (chestsOpened) StoreChestIndexOnce();
}

// ClosePanel and OnDestroy both come here; the flag keeps the second call from writing again. The
// stored value may pass the end of the table, which ChooseSet brings back to 0.
void ChestSystemUltimate::StoreChestIndexOnce() {
  if (indexStored_) return;
  indexStored_ = true;
  PlayerPrefs::SetInt(keys::kChestIndex, chestIndex + 1);
}

// ---- Setting up ----

void ChestSystemUltimate::GatherShopItems() {
  // Cleared first, so a missing DrawManager or panel leaves its list empty. ChooseSet reads two
  // empty lists as a room without a shop.
  avaliableWeapons.clear();
  avaliableColors.clear();
  DrawManager* dm = DrawManager::get();
  if (dm && dm->premadeWeaponsPanel) avaliableWeapons = dm->premadeWeaponsPanel->GetComponentsInChildren<WeaponButton>(true);
  if (dm && dm->colorsPalette) avaliableColors = dm->colorsPalette->GetComponentsInChildren<ColorButton>(true);
}

// The match is exact, although ReadToken accepts its prefixes in any letter case. A token that
// differs from itemName only in case is therefore not found here. Callers must handle nullptr.
WeaponButton* ChestSystemUltimate::FindWeapon(const std::string& name) const {
  for (WeaponButton* b : avaliableWeapons) {
    if (b->itemName == name) return b;
  }
  return nullptr;
}

ColorButton* ChestSystemUltimate::FindColor(const std::string& name) const {
  for (ColorButton* b : avaliableColors) {
    if (b->itemName == name) return b;
  }
  return nullptr;
}

// Picks the visit's row, chooses between its two contents and fills prizes_ with nine prizes.
// chestIndex must already be loaded, and ShowTeaser and OpenChest depend on the result.
void ChestSystemUltimate::ChooseSet() {
  // Declared outside the conditional because table may refer to it until the function ends.
  std::vector<Prize> none;
  DbManager* db = DbManager::get();
  const std::vector<Prize>& table = db ? db->prizes() : none;
  // With five rows, a stored index of 5 starts over at 0. An empty table also ends at 0, and the
  // row lookup below is then skipped, so all nine chests pay fallback coins.
  if (chestIndex >= static_cast<int>(table.size()) || chestIndex < 0) {
    PlayerPrefs::SetInt(keys::kChestIndex, 0);
    chestIndex = 0;
  }
  std::string set;
  if (!table.empty()) {
    const Prize& row = table[static_cast<std::size_t>(chestIndex)];
    // An item with nothing stored counts as locked; Pay unlocks it by writing 0.
    auto locked = [](const std::string& item) { return PlayerPrefs::GetInt(shop::LockedKey(item), 1) == 1; };
    // The first content is used while it still holds something to win. Once all its items are
    // unlocked, the row's after-loop content takes its place.
    set = chest::HoldsLockedItem(row.prizeContent, locked) ? row.prizeContent : row.prizeContentAfterLoop;
  }
  currentPrizes = chest::SplitTokens(set);
  // This has to come before ReadPrizeSet, whose callback searches the two lists filled here.
  GatherShopItems();
  // The shop's own buttons name the items; without a shop (a bare room) the item list does.
  auto isShopItem = [this](const std::string& item) {
    if (avaliableWeapons.empty() && avaliableColors.empty()) return items::IsKnownItem(item);
    return FindWeapon(item) != nullptr || FindColor(item) != nullptr;
  };
  faults_.clear();
  prizes_ = chest::ReadPrizeSet(set, isShopItem, fallbackCoins, faults_);
  for (const std::string& f : faults_) {
    Log::Warning("(Quarn) Chest prize set " + std::to_string(chestIndex) + ": " + f + "; that chest pays " +
                 std::to_string(fallbackCoins) + " coins");
  }
}

// All teaser parts are hidden first, so nothing stays from an earlier set, and then only the parts
// for the chosen prize type are switched on.
void ChestSystemUltimate::ShowTeaser() {
  if (bestPrizeIcon) bestPrizeIcon->SetActive(false);
  if (bestPrizeQuantityText) bestPrizeQuantityText->node()->SetActive(false);
  if (bestPrizeTexture) bestPrizeTexture->node()->SetActive(false);
  if (newColorIndicator) newColorIndicator->SetActive(false);
  const int i = chest::TeaserIndex(prizes_);
  if (i < 0) return;
  const chest::ChestPrize& p = prizes_[static_cast<std::size_t>(i)];
  if (p.type == PrizeType::SKIN) {
    Log::Info("Looking for Weapon: " + p.item);
    WeaponButton* w = FindWeapon(p.item);
    if (bestPrizeIcon) {
      bestPrizeIcon->SetActive(true);
      // Counting down keeps c - 1 a valid index even if Destroy shortens the child list at once.
      for (std::size_t c = bestPrizeIcon->ChildCount(); c > 0; --c) Destroy(bestPrizeIcon->Child(c - 1));
      if (w && w->GetIcon() && engine()) {
        Node* copy = engine()->Templates().InstantiateCopy(*w->GetIcon(), bestPrizeIcon.get());
        for (Image* img : copy->GetComponentsInChildren<Image>(true)) img->tint = glm::vec4(1.0f);
        copy->SetLocalScale(glm::vec3(1.9f));
        if (auto* rt = copy->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
      }
    }
  } else if (p.type == PrizeType::COLOR) {
    Log::Info("Looking for Color: " + p.item);
    ColorButton* c = FindColor(p.item);
    if (bestPrizeTexture) {
      bestPrizeTexture->node()->SetActive(true);
      // A colour without a shop button keeps the texture's present colour, while the indicator
      // still announces a new colour.
      if (c) bestPrizeTexture->color = c->PaintColor();
    }
    if (newColorIndicator) newColorIndicator->SetActive(true);
  } else if (bestPrizeQuantityText) {
    bestPrizeQuantityText->node()->SetActive(true);
    bestPrizeQuantityText->text = std::to_string(p.coins);
  }
}

void ChestSystemUltimate::ShowKeysText() {
  if (currentKeysText) currentKeysText->text = std::to_string(currentKeys);
}

void ChestSystemUltimate::ShowKeyRow() {
  // Appear also switches the row back on after ShowOffers has hidden it for the video button.
  if (keysPanel) Appear(keysPanel.get(), 0.3f, Ease::OutQuad);
  for (std::size_t i = 0; i < keyImages.size(); ++i) {
    if (keyImages[i]) keyImages[i]->color = static_cast<int>(i) < currentKeys ? targetOriginalColor : targetLockedColor;
  }
}

// Resets the visit and builds the room. The order matters: ChooseSet needs chestIndex, ShowTeaser
// needs the prizes, and ShowKeyRow needs currentKeys. A call while the room is open is ignored,
// and its callback is dropped.
void ChestSystemUltimate::OpenPanel(std::function<void()> OnCloseCallback) {
  if (IsOpen()) return;
  chestIndex = PlayerPrefs::GetInt(keys::kChestIndex, 0);
  // With no count stored the visit starts with three keys. Five stored keys give currentKeys 3 and
  // carriedKeys_ 2.
  const int stored = PlayerPrefs::GetInt(keys::kCurrentKeys, chest::kKeysPerVisit);
  currentKeys = chest::KeysInRoom(stored);
  carriedKeys_ = chest::KeysCarried(stored);
  openingChestIndex = 0;
  openedChests = 0;
  closed_ = false;
  manualClose = false;
  showNoThanks = false;
  showingRewardedVideo = false;
  ShowKeysText();
  ChooseSet();
  ShowTeaser();
  if (chestGridTransform && engine()) {
    // Chests from an earlier visit are removed, last child first, before nine new ones are made.
    for (std::size_t c = chestGridTransform->ChildCount(); c > 0; --c) Destroy(chestGridTransform->Child(c - 1));
    for (int i = 0; i < chest::kChests; ++i) {
      Node* n = engine()->Templates().Instantiate(chestPrefab, chestGridTransform.get());
      if (!n) break;
      n->SetName("Chest" + std::to_string(i + 1));
      if (auto* rt = n->GetComponent<RectTransform>()) {
        // Three columns and three rows centred on the grid: chest 0 sits at (-1, -1) spacings,
        // chest 4 at (0, 0) and chest 5 at (1, 0).
        rt->SetAnchoredPosition({chestSpacing * static_cast<float>(i % 3 - 1), chestSpacing * static_cast<float>(i / 3 - 1)});
      }
    }
  }
  ShowKeyRow();
  if (previewPanel) previewPanel->SetActive(false);
  if (chestScreen) chestScreen->SetActive(true);
  if (rvButton) rvButton->SetActive(false);
  if (noThanksButton) noThanksButton->SetActive(false);
  // From here on OnDestroy also stores the next set's index.
  chestsOpened = true;
  OnClosePanel = std::move(OnCloseCallback);
  Log::Info("(Quarn) Chest room opened with " + std::to_string(currentKeys) + " keys, prize set " +
            std::to_string(chestIndex));
}

// ---- Opening ----

bool ChestSystemUltimate::OpenChest(ChestItemUltimate* chest) {
  if (!chest || chest->chestOpened || !IsOpen()) return false;
  if (currentKeys <= 0) {
    // Without a key the chest only shakes; it stays closed and can be pressed again.
    DOShakePosition(chest->node(), 0.25f, 8.0f, 20, 90.0f, true);
    return false;
  }
  // Kept for Reveal, since another chest may be pressed and lower currentKeys before this shake
  // ends.
  const int keysBefore = currentKeys;
  // The count must drop before Pay, which stores currentKeys as it stands.
  --currentKeys;
  ++openedChests;
  chest->chestOpened = true;
  // Prizes follow the order of opening, not the chest pressed: the first chest opened gets the
  // set's first prize wherever it lies in the grid.
  const chest::ChestPrize prize = openingChestIndex < static_cast<int>(prizes_.size())
                                      ? prizes_[static_cast<std::size_t>(openingChestIndex)]
                                      : chest::ChestPrize{PrizeType::MONEY, "", fallbackCoins};
  ++openingChestIndex;
  // Paid before the animation, so leaving during the shake loses neither the prize nor the record
  // of the spent key.
  Pay(prize, chest);
  // The chest or the room may be gone when the shake ends, so the callback holds Refs and tests
  // both before using them.
  Ref<ChestItemUltimate> target = chest;
  Ref<ChestSystemUltimate> self = this;
  DOShakePosition(chest->node(), 0.2f, 10.0f, 20, 90.0f, true).OnComplete([self, target, prize, keysBefore] {
    if (self && target) self->Reveal(prize, target.get(), keysBefore);
  });
  return true;
}

void ChestSystemUltimate::Pay(const chest::ChestPrize& prize, ChestItemUltimate* chest) {
  {
    // The key spent and what it bought are one write.
    PlayerPrefs::Batch together;
    // Carried keys are added back, or they would be lost with the first chest: with 3 in the room
    // and 2 carried, opening one stores 2 + 2 = 4.
    PlayerPrefs::SetInt(keys::kCurrentKeys, carriedKeys_ + currentKeys);
    if (prize.type == PrizeType::MONEY) {
      // Set before ClaimCoins gets the chest, so that GetCurrency already returns this prize's
      // amount.
      chest->SetCurrency(prize.coins);
      GameManager* gm = GameManager::get();
      // Coins go through one path only: the effect manager when there is one, else straight to the
      // currency manager.
      if (gm && gm->fxManager) {
        gm->fxManager->ClaimCoins(chest, {}, prize.coins, 120.0f, 0.8f);
      } else if (CurrencyManager* coins = CurrencyManager::get()) {
        coins->AddCoins(prize.coins);
      }
    } else {
      // The same key that ChooseSet reads to decide whether a set still holds a locked item.
      PlayerPrefs::SetInt(shop::LockedKey(prize.item), 0);
    }
  }
  if (prize.type == PrizeType::MONEY) {
    Log::Info("Opening money");
  } else {
    Log::Info(prize.type == PrizeType::SKIN ? "Opening weapon" : "Openin color");
    GameAnalytics::CustomEvent("ItemUnlocked:" + prize.item, 0.0f);
  }
}

// Only shows what Pay has already granted, so nothing here may change keys, coins or locks.
// Weapons and colours also appear in the large preview; coins appear on the chest alone.
void ChestSystemUltimate::Reveal(const chest::ChestPrize& prize, ChestItemUltimate* chest, int keysBefore) {
  // A relative yoyo of two loops swells the chest by 0.1 and brings it back, 0.2 s in all.
  DOScale(chest->node(), glm::vec3(0.1f), 0.1f).SetRelative().SetEase(Ease::InOutSine).SetLoops(2, LoopType::Yoyo);
  if (prize.type == PrizeType::SKIN) {
    WeaponButton* w = FindWeapon(prize.item);
    // A weapon without a shop button, as in a room without a shop, has no icon to pass;
    // ShowSkinReward accepts null.
    chest->ShowSkinReward(w ? w->GetIcon() : nullptr);
    if (previewPanel) {
      previewPanel->SetActive(true);
      if (previewCoins) previewCoins->node()->SetActive(false);
      if (previewColor) previewColor->node()->SetActive(false);
      if (previewImage) {
        previewImage->SetActive(true);
        // The icon of a weapon previewed earlier is removed before the new copy goes in.
        for (std::size_t c = previewImage->ChildCount(); c > 0; --c) Destroy(previewImage->Child(c - 1));
        if (w && w->GetIcon() && engine()) {
          Node* copy = engine()->Templates().InstantiateCopy(*w->GetIcon(), previewImage.get());
          for (Image* img : copy->GetComponentsInChildren<Image>(true)) img->tint = glm::vec4(1.0f);
          copy->SetLocalScale(glm::vec3(2.0f));
          if (auto* rt = copy->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
        }
      }
    }
  } else if (prize.type == PrizeType::COLOR) {
    ColorButton* c = FindColor(prize.item);
    // White stands in when no shop button supplies the paint colour.
    const glm::vec4 color = c ? c->PaintColor() : glm::vec4(1.0f);
    chest->ShowColorReward(color);
    if (previewPanel) {
      previewPanel->SetActive(true);
      if (previewImage) previewImage->SetActive(false);
      if (previewCoins) previewCoins->node()->SetActive(false);
      if (previewColor) {
        previewColor->node()->SetActive(true);
        previewColor->color = color;
      }
    }
  } else {
    chest->ShowCoinsReward(prize.coins);
  }
  if (prize.type != PrizeType::MONEY && previewPanel) {
    Appear(previewPanel.get(), 0.3f, Ease::OutBack);
    // The raised number makes the hide task of an earlier prize outdated, so a second prize won
    // within 1.4 s keeps the preview for its own full time.
    StartSequence(HidePreviewLater(++previewGeneration_));
  }
  // Called after the prize panel has been chosen, so the content is switched on with the right
  // panel showing.
  chest->ActivateReward();
  // Keys go out from the left.
  const int image = chest::kKeysPerVisit - keysBefore;
  if (image >= 0 && image < static_cast<int>(keyImages.size()) && keyImages[static_cast<std::size_t>(image)]) {
    keyImages[static_cast<std::size_t>(image)]->color = targetLockedColor;
  }
  ShowKeysText();
  // Uses the present counts, not keysBefore: if the last key went on another chest during the
  // shake, the offer already comes with this reveal.
  ShowOffers();
}

// Offers the video up to the sixth opened chest and Continue from the seventh; while keys remain
// neither condition holds.
void ChestSystemUltimate::ShowOffers() {
  // The Shown test keeps a late reveal of another chest from restarting a button that is already
  // up.
  if (chest::OffersMoreKeys(currentKeys, openedChests) && !Shown(rvButton)) {
    if (keysPanel) keysPanel->SetActive(false);
    if (rvButton) {
      Appear(rvButton.get(), apparitionTime, apparitionCurve);
      // Every new number ends the HeartBeat loop of an earlier offer, so two loops never pulse the
      // button together.
      const int generation = ++heartBeatGeneration_;
      Ref<ChestSystemUltimate> self = this;
      DOScale(rvButton.get(), 1.0f, apparitionTime).OnComplete([self, generation] {
        if (self) self->StartSequence(self->HeartBeat(generation));
      });
    }
    // Allows the delayed button. OnGetKeysSuccess clears the flag, so it does not appear after new
    // keys have arrived.
    showNoThanks = true;
    StartSequence(ShowNoThanksLater());
  }
  // Turns the refusal button into Continue with a new label, colour and position. The video button
  // is hidden first, and the raised generation stops its heartbeat.
  if (chest::OffersContinue(currentKeys, openedChests) && !Shown(noThanksButton) && noThanksButton) {
    if (rvButton) rvButton->SetActive(false);
    ++heartBeatGeneration_;
    if (auto* label = noThanksButton->GetComponentInChildren<Text>(true)) {
      AutoLocalizedText::Show(label, textkeys::CONTINUE, {}, "Continue");
      label->color = glm::vec4(1.0f);
    }
    if (auto* bg = noThanksButton->GetComponent<Image>()) bg->color = continueColor;
    if (closePanelAlternativePosition) {
      auto* to = noThanksButton->GetComponent<RectTransform>();
      auto* from = closePanelAlternativePosition->GetComponent<RectTransform>();
      if (to && from) to->SetAnchoredPosition(from->anchoredPosition());
    }
    Appear(noThanksButton.get(), 0.3f, Ease::OutBack);
  }
}

Task ChestSystemUltimate::ShowNoThanksLater() {
  co_await WaitRealtime(1.0f);
  // Everything is tested again after the wait: keys may have arrived meanwhile, or the button may
  // already be up as Continue, and then it must not grow in a second time.
  if (showNoThanks && noThanksButton && !Shown(noThanksButton)) Appear(noThanksButton.get(), 0.3f, Ease::OutBack);
}

// Pulses the video button until it is hidden or its generation is outdated. Both are tested again
// after each wait, since the button can go away during it.
Task ChestSystemUltimate::HeartBeat(int generation) {
  while (generation == heartBeatGeneration_ && Shown(rvButton)) {
    co_await WaitRealtime(heartBeatPeriod);
    if (generation != heartBeatGeneration_ || !Shown(rvButton)) break;
    Node* n = rvButton.get();
    // The resting scale is taken before each pulse and restored by its last step. The loop does
    // not wait for the sequence, so heartBeatPeriod must be longer than four times
    // heartBeatPartDuration, or a pulse would take a half-grown scale as its rest.
    const glm::vec3 scale = n->LocalScale();
    const float part = heartBeatPartDuration;
    DOSequence(n)
        .Append(DOScale(n, maxHeartBeatSize, part).SetEase(heartPartEase))
        .Append(DOScale(n, middleHeartBeatSize, part).SetEase(heartPartEase))
        .Append(DOScale(n, maxHeartBeatSize, part).SetEase(heartPartEase))
        .Append(DOScale(n, scale, part).SetEase(heartPartEase));
  }
}

Task ChestSystemUltimate::HidePreviewLater(int generation) {
  co_await WaitRealtime(1.4f);
  // Only the task of the latest preview may hide the panel.
  if (generation == previewGeneration_ && previewPanel) previewPanel->SetActive(false);
}

// ---- More keys and closing ----

void ChestSystemUltimate::OnGetMoreKeysPress() {
  // Refuses a second press while a video is running, and presses once the button or the room is
  // gone.
  if (showingRewardedVideo || !IsOpen() || !Shown(rvButton)) return;
  if (CustomSettings::GameSettings::Get().disableVorlundSDK) {
    showingRewardedVideo = true;
    OnGetKeysSuccess(true);
    return;
  }
  MaxAdsManager* ads = RewardedVideo::Ads();
  // With no video ready the ad service never answers: the button waits, grey, for one.
  if (!ads || !ads->IsRewardedReady()) return;
  // Set before Show, so an answer that comes at once can clear it without being overwritten.
  showingRewardedVideo = true;
  RewardedVideo::Show(*ads, this, &ChestSystemUltimate::OnGetKeysSuccess, true);
}

void ChestSystemUltimate::OnGetKeysSuccess(bool success) {
  // Cleared before the early return, so a failed video leaves the button ready for another try.
  showingRewardedVideo = false;
  if (!success || !IsOpen()) return;
  // Adds only to the visit's keys; the carried ones join in the stored sum: 0 + 3 in the room and
  // 2 carried store 5.
  currentKeys += chest::kKeysPerVisit;
  // Stored at once: a kill before the next chest keeps the keys the video gave.
  PlayerPrefs::SetInt(keys::kCurrentKeys, carriedKeys_ + currentKeys);
  ShowKeysText();
  ShowKeyRow();
  showNoThanks = false;
  // Stops the heartbeat, while the flag above holds back a refusal button still waiting to appear.
  ++heartBeatGeneration_;
  if (rvButton) {
    // A pulse may be under way, so its tweens end and the scale returns to 1 before hiding.
    // ShowOffers needs the button hidden to offer it again when these keys are spent.
    DOKill(rvButton.get());
    rvButton->SetLocalScale(glm::vec3(1.0f));
    rvButton->SetActive(false);
  }
  if (noThanksButton) noThanksButton->SetActive(false);
}

// Ends the visit once; further calls return at the first test. The state and the stored index are
// settled before the callback runs, so the callback finds the room closed.
void ChestSystemUltimate::ClosePanel() {
  if (!IsOpen()) return;
  manualClose = true;
  closed_ = true;
  StoreChestIndexOnce();
  ++heartBeatGeneration_;
  if (chestScreen) chestScreen->SetActive(false);
  Log::Info("(Quarn) Chest room closed after " + std::to_string(openedChests) + " chests");
  if (OnClosePanel) {
    // Moved out and cleared before the call, so the callback runs once and may set OnClosePanel
    // anew without having it wiped afterwards.
    auto callback = std::move(OnClosePanel);
    OnClosePanel = nullptr;
    callback();
  }
}

}  // namespace ib
