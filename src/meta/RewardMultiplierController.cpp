/*
 * Runs the button that offers a multiplied level reward for a rewarded video. The first OnEnable
 * remembers the default colours, takes the amounts from the current level, picks a look by
 * multiplier and plays the entrance, after which a heartbeat repeats. While no video is ready the
 * button turns grey, and a waiting sequence brings its look back later. A press goes through
 * ShowRewardedVideo to RewardCallback, which hands the claim to the UI manager. Remembered colours
 * are matched to widgets by hierarchy order alone, so images and texts must not be added, removed
 * or reordered after setup.
 */
#include "meta/RewardMultiplierController.h"

#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "meta/RewardedVideo.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiTweens.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(RewardMultiplierController);

IB_AT_STARTUP(RegisterRewardMultiplierCalls) {
  RegisterMethod<RewardMultiplierController>("ShowRewardedVideo", &RewardMultiplierController::ShowRewardedVideo);
}

RewardMultiplierController::RewardMultiplierController() = default;
RewardMultiplierController::~RewardMultiplierController() = default;

void RewardMultiplierController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("multiplierText", multiplierText);
  v.Field("multiplierTextGet", multiplierTextGet);
  v.Field("rewardText", rewardText);
  v.Field("multiplierImage", multiplierImage);
  v.Field("loaderIcon", loaderIcon);
  v.Field("videoIcon", videoIcon);
  v.Field("upMultiplierPanel", upMultiplierPanel);
  v.Field("coins", coins);
  v.Field("coinsMountain", coinsMountain);
  v.Field("alternativeTextGetTransform", alternativeTextGetTransform);
  v.Field("needle", needle);
  v.Field("needleSweep", needleSweep);
  v.Field("needleSweepTime", needleSweepTime);
  v.Field("noVideoNotice", noVideoNotice);
  v.Field("noVideoTime", noVideoTime);
  v.Field("multiplierTextInit", multiplierTextInit);
  v.Field("rewardMultiplier", rewardMultiplier);
  v.Field("reward", reward);
  v.Field("coinPlaceholder", coinPlaceholder);
  v.Field("apparitionTime", apparitionTime);
  v.Field("apparitionFunction", apparitionFunction);
  v.Field("opacityApparitionFunction", opacityApparitionFunction);
  v.Field("heartBeatPeriod", heartBeatPeriod);
  v.Field("maxHeartBeatSize", maxHeartBeatSize);
  v.Field("middleHeartBeatSize", middleHeartBeatSize);
  v.Field("heartBeatPartDuration", heartBeatPartDuration);
  v.Field("heartPartEase", heartPartEase);
  v.Field("showingRewardedVideo", showingRewardedVideo);
  v.Field("middleMultiplierColor", middleMultiplierColor);
  v.Field("middleMutliplierShadowColor", middleMutliplierShadowColor);
  v.Field("middleMultiplierHighlightColor", middleMultiplierHighlightColor);
  v.Field("targetTextTransform", targetTextTransform);
  v.Field("multiplySprite", multiplySprite);
  v.Field("shynny", shynny);
  v.Field("largeMultiplierShadowColor", largeMultiplierShadowColor);
  v.Field("colorDetails", colorDetails);
  v.Field("largMultiplierVideoSpriteColor", largMultiplierVideoSpriteColor);
  v.Field("largeMultiplierHighlightedColor", largeMultiplierHighlightedColor);
  v.Field("rewardTextNewTransform", rewardTextNewTransform);
  v.Field("mainGrayColor", mainGrayColor);
  v.Field("mainDetailsGrayColor", mainDetailsGrayColor);
  v.Field("mainOutlineGrayColor", mainOutlineGrayColor);
  v.Field("offersVideo", offersVideo);
}

namespace {

// Hidden images are tinted too, so a coin group that is switched off already has the right colour
// when it is shown.
void TintImagesUnder(const Ref<Node>& n, glm::vec4 colour) {
  if (!n) return;
  for (Image* image : n->GetComponentsInChildren<Image>(true)) image->SetColor(colour);
}

// Climbs the parents from n, and n itself counts as under top. An empty top gives false, so an
// unassigned coin group matches nothing.
bool IsUnder(const Node* n, const Ref<Node>& top) {
  for (; n && top; n = n->Parent()) {
    if (n == top.get()) return true;
  }
  return false;
}

// Moves a widget onto another's place and size.
void PlaceOn(Node* what, Node* where) {
  if (!what || !where) return;
  auto* from = what->GetComponent<RectTransform>();
  auto* to = where->GetComponent<RectTransform>();
  // The anchored position is copied as a plain number pair, so the widget lands on the marker only
  // if both have matching anchors and parents. The scale is copied even when one of them has no
  // RectTransform.
  if (from && to) from->SetAnchoredPosition(to->anchoredPosition());
  what->SetLocalScale(where->LocalScale());
}

}  // namespace

bool RewardMultiplierController::VideoReady() { return RewardedVideo::OnOffer(); }

void RewardMultiplierController::OnEnable() {
  // Setup adds click listeners and restarts the entrance from zero scale, so a second run would
  // double the listeners. Later enables therefore do nothing here.
  if (setUp_) return;
  setUp_ = true;
  Setup();
}

void RewardMultiplierController::Setup() {
  // The default look, remembered in hierarchy order before any look changes it.
  if (!cached_) {
    // Has to happen before ShowButton, which may already recolour widgets for a multiplier of 4 or
    // more. Entry k of each list belongs to the k-th component found, hidden ones included, and
    // the looks below rely on that pairing.
    cached_ = true;
    for (Image* i : node()->GetComponentsInChildren<Image>(true)) imageColors.push_back(i->color);
    for (Text* t : node()->GetComponentsInChildren<Text>(true)) textColors.push_back(t->color);
    for (Outline* o : node()->GetComponentsInChildren<Outline>(true)) outlineColors.push_back(o->effectColor);
    for (Shadow* s : node()->GetComponentsInChildren<Shadow>(true)) shadowColors.push_back(s->effectColor);
    if (multiplierImage) cachedMultiplierSprite = multiplierImage->sprite;
  }
  ShowButton();
  Ref<RewardMultiplierController> self(this);
  // Each button under this node, hidden or not, triggers the same offer. The Ref is tested on the
  // click, so a listener that outlives the controller does nothing.
  for (Button* b : node()->GetComponentsInChildren<Button>(true)) {
    b->onClick.AddListener([self] {
      if (self) self->ShowRewardedVideo();
    });
  }
  if (noVideoNotice) noVideoNotice->SetActive(false);
  // Checked after ShowButton, so the grey look goes on top of the multiplier's look and not the
  // other way round.
  offersVideo = VideoReady();
  if (!offersVideo) {
    if (loaderIcon) loaderIcon->SetActive(true);
    ApplyGrayLook();
    WaitForVideo();
  } else if (loaderIcon) {
    loaderIcon->SetActive(false);
  }
}

void RewardMultiplierController::ShowButton() {
  // Without a current level, the multiplier and reward keep the values their fields already hold.
  if (GameManager* gm = GameManager::get(); gm && gm->currentLevel) {
    rewardMultiplier = gm->currentLevel->levelRewardMultiplier;
    reward = gm->currentLevel->levelReward;
  }
  if (multiplierText) multiplierText->SetText(multiplierTextInit + "x" + std::to_string(rewardMultiplier));
  // The insert puts a single plus sign in front: multiplier 3 and reward 50 give "+150".
  if (rewardText) rewardText->SetText(std::to_string(rewardMultiplier * reward).insert(0, 1, '+'));
  // Up to 3 the widgets stay as the layout made them, which is the default look. The looks are
  // chosen before the fades below, so the widgets fade in with their final colours.
  if (rewardMultiplier == 4) ApplyMediumLook();
  if (rewardMultiplier >= 5) ApplyLargeLook();

  // From makes 0 the starting alpha, so the text and the visible images fade up to the alpha they
  // have now.
  if (multiplierText) DOFade(multiplierText.get(), 0.0f, apparitionTime).From().SetEase(opacityApparitionFunction);
  for (Image* i : node()->GetComponentsInChildren<Image>(false)) {
    DOFade(i, 0.0f, apparitionTime).From().SetEase(opacityApparitionFunction);
  }
  // The layout's scale is kept as the target before the node shrinks to zero. The heartbeat starts
  // only when this growth completes, because it takes the scale it finds as its resting size.
  const glm::vec3 scale = node()->LocalScale();
  node()->SetLocalScale(glm::vec3(0.0f));
  Ref<RewardMultiplierController> self(this);
  DOScale(node(), scale, apparitionTime).SetEase(apparitionFunction).OnComplete([self] {
    if (self && self->node()->activeInHierarchy()) self->StartSequence(self->HeartBeat());
  });
  if (Node* n = needle.get()) {
    // Starts at one end of the sweep and swings to the other and back without end: a sweep of 60
    // runs between 60 and -60 degrees.
    n->SetLocalRotation(glm::quat(glm::radians(glm::vec3(0.0f, 0.0f, needleSweep))));
    DOLocalRotate(n, {0.0f, 0.0f, -needleSweep}, needleSweepTime).SetEase(Ease::InOutSine).SetLoops(-1, LoopType::Yoyo);
  }
}

Task RewardMultiplierController::HeartBeat() {
  while (true) {
    co_await Wait(heartBeatPeriod);
    Node* n = node();
    // The resting scale is read afresh for each beat. Four parts make up a beat, so parts of 0.25
    // seconds last 1 second, and heartBeatPeriod has to be longer than that. Otherwise the next
    // beat would take a half-grown button as its rest and the size would drift.
    const glm::vec3 rest = n->LocalScale();
    TweenSequence beat = DOSequence(n);
    beat.Append(DOScale(n, maxHeartBeatSize, heartBeatPartDuration).SetEase(heartPartEase))
        .Append(DOScale(n, middleHeartBeatSize, heartBeatPartDuration).SetEase(heartPartEase))
        .Append(DOScale(n, maxHeartBeatSize, heartBeatPartDuration).SetEase(heartPartEase))
        .Append(DOScale(n, rest, heartBeatPartDuration));
    // The next period counts from the start of this beat.
  }
}

// Uses the same limits as ShowButton, but 3 and below need an explicit default look here, because
// this runs after the grey look has overwritten the colours.
void RewardMultiplierController::ApplyLookOfMultiplier() {
  if (rewardMultiplier <= 3) {
    ApplyDefaultLook();
  } else if (rewardMultiplier == 4) {
    ApplyMediumLook();
  } else {
    ApplyLargeLook();
  }
}

void RewardMultiplierController::ApplyDefaultLook() {
  if (!cached_) {
    Log::Info("No default color state setted");
    return;
  }
  // Both sizes limit the loops, so a component beyond the remembered list keeps its present colour
  // and nothing is read past the end.
  const auto images = node()->GetComponentsInChildren<Image>(true);
  for (std::size_t k = 0; k < images.size() && k < imageColors.size(); ++k) images[k]->SetColor(imageColors[k]);
  const auto texts = node()->GetComponentsInChildren<Text>(true);
  for (std::size_t k = 0; k < texts.size() && k < textColors.size(); ++k) texts[k]->SetColor(textColors[k]);
  const auto outlines = node()->GetComponentsInChildren<Outline>(true);
  for (std::size_t k = 0; k < outlines.size() && k < outlineColors.size(); ++k) outlines[k]->effectColor = outlineColors[k];
  const auto shadows = node()->GetComponentsInChildren<Shadow>(true);
  for (std::size_t k = 0; k < shadows.size() && k < shadowColors.size(); ++k) shadows[k]->effectColor = shadowColors[k];
  if (multiplierImage) multiplierImage->SetSprite(cachedMultiplierSprite);
}

void RewardMultiplierController::ApplyMediumLook() {
  if (multiplierImage) {
    multiplierImage->SetColor(middleMultiplierColor);
    if (auto* s = multiplierImage->node()->GetComponent<Shadow>()) s->effectColor = middleMutliplierShadowColor;
  }
  if (videoIcon) videoIcon->SetColor(middleMultiplierColor);
  // Matters when this look follows the grey one, which tints the coin pictures as well.
  UntintCoins();
}

void RewardMultiplierController::UntintCoins() {
  // The coin pictures show in their own colours again (out of the grey look): our pictures
  // carry their colour in the tint, so "untinted" is the tint they came with.
  const auto images = node()->GetComponentsInChildren<Image>(true);
  // The remembered colours are numbered over all images under the button. The loop therefore walks
  // that whole list and filters by parent; asking a coin group for its own images would restart
  // the numbering at 0 and pick the wrong colours.
  for (std::size_t k = 0; k < images.size() && k < imageColors.size(); ++k) {
    if (IsUnder(images[k]->node(), coins) || IsUnder(images[k]->node(), coinsMountain)) images[k]->SetColor(imageColors[k]);
  }
}

void RewardMultiplierController::ApplyLargeLook() {
  if (multiplierText) {
    // The marker node supplies place and scale and is not moved itself, so applying this look
    // again after a grey spell puts the text in the same spot.
    PlaceOn(multiplierText->node(), targetTextTransform.get());
    multiplierText->SetColor(glm::vec4(1.0f));
    // An existing outline is reused, so repeating this look does not stack a second one on the
    // text.
    Outline* outline = multiplierText->node()->GetComponent<Outline>();
    if (!outline) outline = multiplierText->node()->AddComponent<Outline>();
    outline->effectDistance = {-3.0f, -3.0f};
    outline->effectColor = colorDetails;
  }
  if (multiplierTextGet) multiplierTextGet->SetColor(glm::vec4(1.0f));
  if (videoIcon) videoIcon->SetColor(largMultiplierVideoSpriteColor);
  if (rewardText) rewardText->SetColor(colorDetails);
  if (upMultiplierPanel) upMultiplierPanel->SetColor(colorDetails);
  if (multiplierImage) {
    // Needed on each run, because the grey look puts the remembered sprite back.
    multiplierImage->SetSprite(multiplySprite);
    multiplierImage->SetColor(glm::vec4(1.0f));
    if (auto* s = multiplierImage->node()->GetComponent<Shadow>()) s->effectColor = largeMultiplierShadowColor;
  }
  // The small coins give way to the mountain. UntintCoins at the end still reaches both groups,
  // since it looks through hidden images too.
  if (coins) coins->SetActive(false);
  if (coinsMountain) coinsMountain->SetActive(true);
  if (shynny) shynny->SetActive(true);
  if (alternativeTextGetTransform && multiplierTextGet) {
    PlaceOn(multiplierTextGet->node(), alternativeTextGetTransform.get());
  }
  if (rewardTextNewTransform && rewardText) PlaceOn(rewardText->node(), rewardTextNewTransform.get());
  UntintCoins();
}

// Overwrites colours without saving them. The way back is ApplyLookOfMultiplier, which draws on
// the lists filled in Setup and on the colour fields of each look.
void RewardMultiplierController::ApplyGrayLook() {
  if (multiplierImage) {
    multiplierImage->SetColor(mainGrayColor);
    multiplierImage->SetSprite(cachedMultiplierSprite);
  }
  for (Outline* o : node()->GetComponentsInChildren<Outline>(true)) o->effectColor = mainOutlineGrayColor;
  for (Shadow* s : node()->GetComponentsInChildren<Shadow>(true)) s->effectColor = mainOutlineGrayColor;
  TintImagesUnder(coins, mainDetailsGrayColor);
  TintImagesUnder(coinsMountain, mainDetailsGrayColor);
  if (videoIcon) videoIcon->SetColor(mainDetailsGrayColor);
}

void RewardMultiplierController::WaitForVideo() {
  offersVideo = false;
  // Both Setup and a press without a ready video come here, and the flag keeps them from running
  // two waiting sequences side by side.
  if (waiting_) return;
  waiting_ = true;
  StartSequence(WaitForVideoSequence());
}

Task RewardMultiplierController::WaitForVideoSequence() {
  co_await WaitUntil([] { return VideoReady(); });
  // Cleared as soon as the wait is over, so a later press that finds no video can start a new one.
  // offersVideo turns true last, once the loader is gone and the look is restored.
  waiting_ = false;
  if (loaderIcon) loaderIcon->SetActive(false);
  ApplyLookOfMultiplier();
  offersVideo = true;
}

Task RewardMultiplierController::NoVideoNotice() {
  if (!noVideoNotice) co_return;
  noVideoNotice->SetActive(true);
  co_await Wait(noVideoTime);
  noVideoNotice->SetActive(false);
}

void RewardMultiplierController::ShowRewardedVideo() {
  // The first flag ignores further presses until RewardCallback has run, the second ignores them
  // for good after DisableButton.
  if (showingRewardedVideo || disabled_) return;
  // A grant without a video takes the same RewardCallback path as a watched one, so both are paid
  // in one place.
  if (RewardedVideo::GrantsWithoutVideo()) {
    showingRewardedVideo = true;
    RewardCallback(true);
    return;
  }
  MaxAdsManager* ads = RewardedVideo::Ads();
  // Readiness is asked again at the press, because offersVideo only records an earlier answer and
  // a video may no longer be there.
  if (!ads || !ads->IsRewardedReady()) {
    // The ad service would not answer a request now: the button says so and stays usable,
    // grey until a video is ready.
    Log::Info("(RewardMultiplierController) no rewarded video is ready");
    if (loaderIcon) loaderIcon->SetActive(true);
    ApplyGrayLook();
    WaitForVideo();
    StartSequence(NoVideoNotice());
    return;
  }
  // Set before the request, so the button is already closed to a second press whenever the answer
  // comes.
  showingRewardedVideo = true;
  RewardedVideo::Show(*ads, this, &RewardMultiplierController::RewardCallback, true);
}

void RewardMultiplierController::RewardCallback(bool success) {
  // A failed video pays nothing and only frees the button for another try. A success that arrives
  // after DisableButton is not paid either.
  if (success && !disabled_) {
    GameManager* gm = GameManager::get();
    if (gm && gm->uIManager) {
      // The UI manager receives the controller itself and not an amount; GetCurrency gives the sum
      // and GetCoinPosition the node for the coins.
      gm->uIManager->ClaimCoins(this);
    } else {
      Log::Warning("(RewardMultiplierController) no screen flow to pay the reward");
    }
  }
  // Cleared after the claim, so a press made while ClaimCoins runs is still ignored.
  showingRewardedVideo = false;
}

// Falls back to the button's own node, so the caller gets a node even without a placeholder.
Node* RewardMultiplierController::GetCoinPosition() { return coinPlaceholder ? coinPlaceholder.get() : node(); }

// The same product that ShowButton prints, so the sum reported matches the sum shown: 4 times 50
// is 200.
int RewardMultiplierController::GetCurrency() { return rewardMultiplier * reward; }

void RewardMultiplierController::DisableButton() {
  // The flag is needed besides the greyed buttons, because ShowRewardedVideo can also be called by
  // its registered name and a video already running can still report back.
  disabled_ = true;
  for (Button* b : node()->GetComponentsInChildren<Button>(true)) b->SetInteractable(false);
}

}  // namespace ib
