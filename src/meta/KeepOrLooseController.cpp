/*
 * Runs the item-progress bar after a win and, once it is full, the choice between winning the item
 * for a video and losing it. ShowRewardProgress computes the step and starts the bar; a full bar
 * leads through CompleteAndOffer to the panel, and RewardCallback or OnNoThanks ends the choice
 * and moves on to the next game. offering_ says the choice is open and decided_ that it is made,
 * so an item is settled once. The stored index and completion change together in StoreChoice,
 * while a bar that does not fill stores only its completion.
 */
#include "meta/KeepOrLooseController.h"

#include "flow/GameAnalytics.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "meta/ItemProgressRules.h"
#include "meta/RewardItems.h"
#include "meta/RewardedVideo.h"
#include "persistence/CustomSettings.h"
#include "persistence/DbManager.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiTweens.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(KeepOrLooseController);

IB_AT_STARTUP(RegisterKeepOrLooseCalls) {
  RegisterMethod<KeepOrLooseController>("ShowRewardedVideo", &KeepOrLooseController::ShowRewardedVideo);
  RegisterMethod<KeepOrLooseController>("OnNoThanks", &KeepOrLooseController::OnNoThanks);
}

void KeepOrLooseController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("progressPanel", progressPanel);
  v.Field("KeepOrLoosePanel", KeepOrLoosePanel);
  v.Field("getItButton", getItButton);
  v.Field("noThanksButton", noThanksButton);
  v.Field("noThanksButtonComponent", noThanksButtonComponent);
  v.Field("fillImage", fillImage);
  v.Field("backgroundImage", backgroundImage);
  v.Field("rewardImage", rewardImage);
  v.Field("backgroundImageScale", backgroundImageScale);
  v.Field("rewardImageScale", rewardImageScale);
  v.Field("completionText", completionText);
  v.Field("increasePerLevel", increasePerLevel);
  v.Field("fillingTime", fillingTime);
  v.Field("initialIncreaseDelay", initialIncreaseDelay);
  v.Field("keepOrLooseAppearingEase", keepOrLooseAppearingEase);
  v.Field("buttonAppearingEase", buttonAppearingEase);
  v.Field("noThanksDelay", noThanksDelay);
  v.Field("keepOrLooseApparitionTime", keepOrLooseApparitionTime);
  v.Field("getItApparitionTime", getItApparitionTime);
  v.Field("noThanksApparitionTime", noThanksApparitionTime);
  v.Field("loaderImage", loaderImage);
  v.Field("mainGrayColor", mainGrayColor);
  v.Field("mainOutlineGrayColor", mainOutlineGrayColor);
}

// Without a database the size is 0, so no index has an item and the controller acts as if the list
// were over.
int KeepOrLooseController::ListSize() const {
  DbManager* db = DbManager::get();
  return db ? static_cast<int>(db->progressionUnlocks().size()) : 0;
}

// An empty name means there is no item in progress; the other methods use it as their test for
// that.
std::string KeepOrLooseController::CurrentItem() const {
  DbManager* db = DbManager::get();
  if (!db || !itemprogress::HasItem(currentItemIndex, ListSize())) return "";
  return db->progressionUnlocks()[static_cast<std::size_t>(currentItemIndex)].itemName;
}

// Takes whole percent: 45 fills the image to 0.45 and writes "45%".
void KeepOrLooseController::ShowCompletion(int completion) {
  if (fillImage) fillImage->SetFillAmount(static_cast<float>(completion) / 100.0f);
  if (completionText) completionText->SetText(std::to_string(completion) + "%");
}

void KeepOrLooseController::Initialize() {
  // Start and both progress calls come here, in whatever order they run. The guard keeps a later
  // call from reading the stored completion over the running one and from hiding a progress panel
  // already shown.
  if (alreadyInitialized) return;
  alreadyInitialized = true;
  currentCompletion = PlayerPrefs::GetInt(itemprogress::kCompletionKey, 0);
  currentItemIndex = PlayerPrefs::GetInt(itemprogress::kCurrentItemKey, 0);
  ShowCompletion(currentCompletion);
  if (progressPanel) progressPanel->SetActive(false);
  if (KeepOrLoosePanel) KeepOrLoosePanel->SetActive(false);
  const std::string item = CurrentItem();
  if (item.empty()) return;
  ShopButton* button = rewarditems::Find(item);
  if (!button) Log::Warning("(KeepOrLooseController) the item in progress \"" + item + "\" is no shop item");
  rewarditems::ShowPicture(button, backgroundImage.get(), backgroundImageScale);
  rewarditems::ShowPicture(button, rewardImage.get(), rewardImageScale);
}

void KeepOrLooseController::Start() {
  // A second run would add the listeners again, and one press would then act twice.
  if (started_) return;
  started_ = true;
  // Must come before ApplyGrayLook, which overwrites the colours RestoreLook needs.
  CacheLook();
  Initialize();
  if (CurrentItem().empty()) return;
  if (KeepOrLoosePanel) KeepOrLoosePanel->SetActive(false);
  Ref<KeepOrLooseController> self(this);
  if (noThanksButtonComponent) {
    noThanksButtonComponent->onClick.AddListener([self] {
      if (self) self->OnNoThanks();
    });
    // Stays off until CompleteAndOffer turns it on, noThanksDelay after the offer appears.
    noThanksButtonComponent->SetInteractable(false);
  }
  if (getItButton) {
    if (auto* b = getItButton->GetComponent<Button>()) {
      b->onClick.AddListener([self] {
        if (self) self->ShowRewardedVideo();
      });
    }
  }
  offersVideo = RewardedVideo::OnOffer();
  if (!offersVideo) {
    if (loaderImage) loaderImage->SetActive(true);
    ApplyGrayLook();
    if (!waiting_) {
      waiting_ = true;
      StartSequence(WaitForVideo());
    }
  } else if (loaderImage) {
    loaderImage->SetActive(false);
  }
}

// Keeps the colours in the order the children are listed. RestoreLook pairs them by position, so
// reordering the button's children in between would give them each other's colours.
void KeepOrLooseController::CacheLook() {
  if (!getItButton) return;
  for (Image* i : getItButton->GetComponentsInChildren<Image>(true)) imageColors.push_back(i->color);
  for (Text* t : getItButton->GetComponentsInChildren<Text>(true)) textColors.push_back(t->color);
  for (Outline* o : getItButton->GetComponentsInChildren<Outline>(true)) outlineColors.push_back(o->effectColor);
  for (Shadow* s : getItButton->GetComponentsInChildren<Shadow>(true)) shadowColors.push_back(s->effectColor);
}

// Only the button's own image turns grey along with the outlines and shadows; texts and child
// images keep their colours.
void KeepOrLooseController::ApplyGrayLook() {
  if (!getItButton) return;
  if (auto* image = getItButton->GetComponent<Image>()) image->SetColor(mainGrayColor);
  for (Outline* o : getItButton->GetComponentsInChildren<Outline>(true)) o->effectColor = mainOutlineGrayColor;
  for (Shadow* s : getItButton->GetComponentsInChildren<Shadow>(true)) s->effectColor = mainOutlineGrayColor;
}

void KeepOrLooseController::RestoreLook() {
  if (!getItButton) return;
  const auto images = getItButton->GetComponentsInChildren<Image>(true);
  // Stops at the shorter list: an image added since the caching keeps its colour instead of
  // reading past the end.
  for (std::size_t k = 0; k < images.size() && k < imageColors.size(); ++k) images[k]->SetColor(imageColors[k]);
  const auto texts = getItButton->GetComponentsInChildren<Text>(true);
  for (std::size_t k = 0; k < texts.size() && k < textColors.size(); ++k) texts[k]->SetColor(textColors[k]);
  const auto outlines = getItButton->GetComponentsInChildren<Outline>(true);
  for (std::size_t k = 0; k < outlines.size() && k < outlineColors.size(); ++k) outlines[k]->effectColor = outlineColors[k];
  const auto shadows = getItButton->GetComponentsInChildren<Shadow>(true);
  for (std::size_t k = 0; k < shadows.size() && k < shadowColors.size(); ++k) shadows[k]->effectColor = shadowColors[k];
}

Task KeepOrLooseController::WaitForVideo() {
  co_await WaitUntil([] { return RewardedVideo::OnOffer(); });
  waiting_ = false;
  if (loaderImage) loaderImage->SetActive(false);
  RestoreLook();
  offersVideo = true;
}

// Returns true only when this win completes the item and an offer will follow. With an increase of
// 25, a bar at 50 stores 75 and returns false; a bar at 80 runs to 100 and returns true, with 80
// still stored.
bool KeepOrLooseController::ShowRewardProgress() {
  Initialize();
  if (CurrentItem().empty()) {
    // No bar will run, so the animation counts as finished at once.
    increaseAnimationCompleted = true;
    return false;
  }
  const itemprogress::Step step = itemprogress::Advance(currentCompletion, increasePerLevel);
  increaseAnimationCompleted = false;
  if (progressPanel) progressPanel->SetActive(true);
  if (step.completes) {
    // The completion stays stored until the player chooses: a kill while the panel shows
    // completes the item again on the next win.
    StartSequence(CompleteAndOffer(step.target));
    return true;
  }
  // Stored at once: the animation only shows what the level earned.
  PlayerPrefs::SetInt(itemprogress::kCompletionKey, step.stored);
  StartSequence(BarAnimation(step.target));
  return false;
}

// Fills the bar to 100 whatever increasePerLevel says, then offers the item. Nothing is stored
// until the player chooses, and a call during or after the offer does nothing.
void KeepOrLooseController::IncreaseAndShowKeepOrLooseIt() {
  Initialize();
  if (CurrentItem().empty() || offering_ || decided_) return;
  if (progressPanel) progressPanel->SetActive(true);
  StartSequence(CompleteAndOffer(100));
}

Task KeepOrLooseController::BarAnimation(int target) {
  co_await Wait(initialIncreaseDelay);
  // One point per fillingTime: going from 50 to 75 takes 25 such waits after the initial delay. A
  // target already reached skips the loop.
  while (currentCompletion < target) {
    co_await Wait(fillingTime);
    ++currentCompletion;
    ShowCompletion(currentCompletion);
  }
  // Only the value in memory is emptied; the screen still shows 100% and the stored completion is
  // untouched until the choice.
  if (currentCompletion >= 100) currentCompletion = 0;
  increaseAnimationCompleted = true;
}

Task KeepOrLooseController::CompleteAndOffer(int target) {
  co_await BarAnimation(target);
  co_await Wait(1.0f);
  Log::Info("(KeepOrLooseController) offers " + CurrentItem());
  // From here a video can win the item and a refusal counts as a loss; before this, OnNoThanks
  // only goes on to the next game.
  offering_ = true;
  if (Node* panel = KeepOrLoosePanel.get()) {
    panel->SetActive(true);
    // The size must be read before the scale is zeroed, since it is what the tween grows back to.
    const glm::vec3 rest = panel->LocalScale();
    panel->SetLocalScale(glm::vec3(0.0f));
    DOScale(panel, rest, keepOrLooseApparitionTime).SetEase(keepOrLooseAppearingEase);
  }
  if (Node* button = getItButton.get()) {
    const glm::vec3 rest = button->LocalScale();
    button->SetLocalScale(glm::vec3(0.0f));
    // The delay lets the panel finish growing before the button starts.
    DOScale(button, rest, getItApparitionTime).SetEase(buttonAppearingEase).SetDelay(keepOrLooseApparitionTime);
  }
  if (Node* decline = noThanksButton.get()) {
    for (Image* i : decline->GetComponentsInChildren<Image>(true)) i->SetAlpha(0.0f);
    for (Text* t : decline->GetComponentsInChildren<Text>(true)) t->SetAlpha(0.0f);
    co_await Wait(noThanksDelay);
    // The player may have won the item during the wait; turning the button on then would undo
    // SetButtons(false).
    if (!decided_ && noThanksButtonComponent) noThanksButtonComponent->SetInteractable(true);
    for (Image* i : decline->GetComponentsInChildren<Image>(true)) DOFade(i, 1.0f, noThanksApparitionTime);
    for (Text* t : decline->GetComponentsInChildren<Text>(true)) DOFade(t, 1.0f, noThanksApparitionTime);
  }
}

void KeepOrLooseController::SetButtons(bool on) {
  for (Button* b : node()->GetComponentsInChildren<Button>(true)) b->SetInteractable(on);
}

void KeepOrLooseController::StoreChoice(bool won) {
  const std::string item = CurrentItem();
  PlayerPrefs::Batch together;  // the item, the next item and the emptied bar: all or none
  if (won) {
    rewarditems::Grant(item);
  } else {
    rewarditems::Pass(item);
  }
  // Won or passed, the list moves on: after the item at index 2, index 3 is stored with an empty
  // bar. The name was read above because CurrentItem follows this index.
  ++currentItemIndex;
  currentCompletion = 0;
  PlayerPrefs::SetInt(itemprogress::kCurrentItemKey, currentItemIndex);
  PlayerPrefs::SetInt(itemprogress::kCompletionKey, 0);
}

void KeepOrLooseController::ShowRewardedVideo() {
  if (showingRewardedVideo || !offering_ || decided_) return;
  if (RewardedVideo::GrantsWithoutVideo()) {
    // RewardCallback clears this again, so both ways of winning pass through the same code.
    showingRewardedVideo = true;
    RewardCallback(true);
    return;
  }
  MaxAdsManager* ads = RewardedVideo::Ads();
  if (!ads || !ads->IsRewardedReady()) {
    // The ad service would not answer now: the button stays usable and grey until one is.
    Log::Info("(KeepOrLooseController) no rewarded video is ready");
    return;
  }
  showingRewardedVideo = true;
  RewardedVideo::Show(*ads, this, &KeepOrLooseController::RewardCallback, true);
}

void KeepOrLooseController::RewardCallback(bool success) {
  // Cleared before the checks, so a failed video leaves the offer open for another try or a
  // refusal.
  showingRewardedVideo = false;
  if (!success || decided_ || !offering_) return;
  // Set before anything is granted, so a repeated callback or a later press cannot settle the item
  // again.
  decided_ = true;
  // Copied before StoreChoice advances the index; read afterwards, the analytics and the log would
  // name the next item.
  const std::string item = CurrentItem();
  StoreChoice(true);
  SetButtons(false);
  GameAnalytics::GetLoseClaimed(item);
  Log::Info("(KeepOrLooseController) won " + item);
  GameManager* gm = GameManager::get();
  if (gm && gm->uIManager) gm->uIManager->OnNextGameBypassInterstitial();
}

void KeepOrLooseController::OnNoThanks() {
  // Once the choice is made a further press neither stores anything nor asks for the next game
  // again.
  if (decided_) return;
  // With no open offer nothing is stored: the item and its completion wait for the next win, and
  // the game just goes on.
  if (CurrentItem().empty() || !offering_) {
    Log::Info("Skipped passed item.");
  } else {
    decided_ = true;
    const std::string item = CurrentItem();
    StoreChoice(false);
    SetButtons(false);
    Log::Info("(KeepOrLooseController) lost " + item);
  }
  GameManager* gm = GameManager::get();
  if (gm && gm->uIManager) gm->uIManager->OnNextGame();
}

}  // namespace ib
