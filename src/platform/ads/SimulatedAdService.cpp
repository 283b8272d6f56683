/*
 * Plays pretend ads as cards and a banner drawn on the game's own UI. A play request checks
 * availability, stores the caller's callback and shows a card; OnTweens then advances the card's
 * clock and Refresh redraws the widgets from it. The card ends through PressClose or, when set to
 * finish by itself, through OnTweens, and both lead to Finish, which answers the callback. One
 * card_, one clock and one callback are shared by both card kinds, so only one card can be open at
 * a time. The widgets are built once, on first need.
 */
#include "platform/ads/SimulatedAdService.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiFactory.h"

namespace ib {
namespace {

// The game's palette: the draw zone's lilac card, deep ink, and the bright button colours.
constexpr glm::vec4 kInk{0.2f, 0.2f, 0.35f, 1.0f};
// Partly transparent, so the game still shows dimly behind the rewarded card; the interstitial's
// background is opaque.
constexpr glm::vec4 kShade{0.12f, 0.1f, 0.18f, 0.88f};
constexpr glm::vec4 kCard{0.93f, 0.94f, 0.99f, 1.0f};
constexpr glm::vec4 kLilac{0.74f, 0.72f, 0.88f, 1.0f};
constexpr glm::vec4 kPurple{0.45f, 0.3f, 0.95f, 1.0f};
constexpr glm::vec4 kGreen{0.22f, 0.78f, 0.4f, 1.0f};
constexpr glm::vec4 kYellow{1.0f, 0.8f, 0.22f, 1.0f};
constexpr glm::vec4 kOrange{1.0f, 0.58f, 0.18f, 1.0f};
constexpr glm::vec4 kSky{0.26f, 0.62f, 1.0f, 1.0f};
constexpr glm::vec4 kGrey{0.28f, 0.3f, 0.36f, 1.0f};
constexpr glm::vec4 kWhite{1.0f, 1.0f, 1.0f, 1.0f};

// The ad cards stay above every screen of the game.
constexpr int kCanvasOrder = 1000;
constexpr float kBannerHeight = 150.0f;

// Decorative widgets never take a touch.
Image* Decor(RectTransform* rt, glm::vec4 color, SpriteShape shape, float radius = 0.0f) {
  Image* img = AddImage(rt, color, shape, radius);
  img->raycastTarget = false;
  return img;
}

Text* Label(Node* parent, const std::string& name, const std::string& text, glm::vec2 anchor, glm::vec2 pos,
            glm::vec2 size, float fontSize, glm::vec4 color, bool bold = true) {
  Text* t = AddText(CreateWidget(parent, name, anchor, pos, size), text, fontSize, color);
  t->bold = bold;
  return t;
}

}  // namespace

// The same seed gives the same run of flaky answers. The XOR gives this generator a different
// starting value from one seeded with the plain setting.
SimulatedAdService::SimulatedAdService(Settings settings)
    : settings_(settings), random_(settings.seed ^ 0x9e3779b97f4a7c15ull) {}

SimulatedAdService::~SimulatedAdService() = default;

// Words are matched exactly, including case. On an unknown word the result is false and out is
// left untouched, so the caller's earlier value stays in force.
bool SimulatedAdService::ParseAvailability(const std::string& text, Availability& out) {
  if (text == "ready") {
    out = Availability::Ready;
  } else if (text == "none") {
    out = Availability::None;
  } else if (text == "flaky") {
    out = Availability::Flaky;
  } else {
    return false;
  }
  return true;
}

// The callback has already run by the time this returns, so callers must not count on a later
// frame.
void SimulatedAdService::WhenInitialized(std::function<void()> callback) {
  // The simulated networks are there from the start.
  if (callback) callback();
}

void SimulatedAdService::ShowMediationDebugger() { Log::Info("(Ads) The mediation debugger has nothing to show on the desktop"); }

// In flaky mode a coin toss is held for kFlakyRedrawSeconds, so a screen that asks every frame
// sees a steady answer. Each ad kind keeps its own toss, but both draw from one generator, so the
// order of questions affects the results.
bool SimulatedAdService::Available(Flaky& flaky) {
  switch (settings_.availability) {
    case Availability::Ready:
      return true;
    case Availability::None:
      return false;
    case Availability::Flaky:
      break;
  }
  const double now = engine() ? engine()->clock().realtimeSinceStartup : 0.0;
  // A negative drawnAt means there is no valid toss, which forces a new one whatever the time.
  if (flaky.drawnAt < 0.0 || now - flaky.drawnAt >= kFlakyRedrawSeconds) {
    flaky.ready = std::uniform_int_distribution<int>(0, 1)(random_) == 1;
    flaky.drawnAt = now;
  }
  return flaky.ready;
}

// The card test comes first, so asking while a card is open gives "no" without using up a random
// draw.
bool SimulatedAdService::InterstitialAvailable() { return card_ == Card::None && Available(interstitial_); }

bool SimulatedAdService::RewardedAvailable() { return card_ == Card::None && Available(rewarded_); }

// Availability is checked again here because the caller may not have asked, or the answer may have
// changed since. A refusal is answered at once, and it also keeps a second request from
// overwriting the callback of a card that is still open.
void SimulatedAdService::PlayInterstitial(std::function<void(bool)> onClosed) {
  if (!InterstitialAvailable()) {
    onClosed(false);
    return;
  }
  onCardClosed_ = std::move(onClosed);
  ShowCard(Card::Interstitial);
}

void SimulatedAdService::PlayRewarded(std::function<void(bool)> onClosed) {
  if (!RewardedAvailable()) {
    onClosed(false);
    return;
  }
  onCardClosed_ = std::move(onClosed);
  ShowCard(Card::Rewarded);
}

// The banner counts as displayed immediately, so onDisplayed runs inside this call. It is
// independent of card_ and can be up together with a card.
void SimulatedAdService::PlaceBanner(std::function<void()> onDisplayed) {
  EnsureScreens();
  bannerShown_ = true;
  if (banner_) banner_->SetActive(true);
  onDisplayed();
}

// The wish is kept in bannerShown_ as well as on the node, so hiding the banner before any screen
// exists is harmless.
void SimulatedAdService::RemoveBanner() {
  bannerShown_ = false;
  if (banner_) banner_->SetActive(false);
}

// A rewarded card can be left at any moment, at the cost of the reward; an interstitial only once
// its wait is over.
bool SimulatedAdService::closeOffered() const {
  switch (card_) {
    case Card::Rewarded:
      return true;
    case Card::Interstitial:
      return cardSeconds_ >= kInterstitialWait;
    case Card::None:
      break;
  }
  return false;
}

// The skip, claim and close buttons all end here, and the elapsed time decides the outcome, not
// the button. A rewarded card left halfway gives false; one left at or after kRewardedSeconds
// gives true. An interstitial that gets past the check always gives true.
void SimulatedAdService::PressClose() {
  if (!closeOffered()) return;
  Finish(card_ == Card::Interstitial || cardSeconds_ >= kRewardedSeconds);
}

// The widgets must exist before Refresh runs, or the card's first state would not be drawn. The
// clock restarts at zero for each card.
void SimulatedAdService::ShowCard(Card card) {
  EnsureScreens();
  card_ = card;
  cardSeconds_ = 0.0f;
  Refresh();
}

// All state is reset before the callback runs, because the callback may ask for another ad
// straight away. With card_ still set, that request would be refused.
void SimulatedAdService::Finish(bool earned) {
  const Card was = card_;
  card_ = Card::None;
  cardSeconds_ = 0.0f;
  // The next question about this kind of ad draws its availability afresh.
  (was == Card::Rewarded ? rewarded_ : interstitial_).drawnAt = -1.0;
  Refresh();
  // The callback is taken out of the member before it is called. Clearing the member afterwards
  // would erase the callback of a card opened from inside it.
  auto done = std::move(onCardClosed_);
  onCardClosed_ = nullptr;
  if (done) done(earned);
}

// The card's clock uses the unscaled frame time, so slowing or pausing the game's time scale does
// not hold up an ad.
void SimulatedAdService::OnTweens() {
  if (card_ == Card::None) return;
  cardSeconds_ += engine()->clock().unscaledDeltaTime;
  if (settings_.finishByThemselves) {
    if (card_ == Card::Rewarded && cardSeconds_ >= kRewardedSeconds) {
      Finish(true);
      // Finish has already refreshed the widgets, and its callback may have opened a new card.
      // Returning here leaves that card's clock at zero until the next frame.
      return;
    }
    if (card_ == Card::Interstitial && cardSeconds_ >= kInterstitialWait) {
      Finish(true);
      return;
    }
  }
  Refresh();
}

// Derives everything visible from card_ and cardSeconds_, so it can be called at any time and as
// often as needed. The null checks cover calls made before the widgets are built.
void SimulatedAdService::Refresh() {
  if (rewardedCard_) rewardedCard_->SetActive(card_ == Card::Rewarded);
  if (interstitialCard_) interstitialCard_->SetActive(card_ == Card::Interstitial);
  if (card_ == Card::Rewarded) {
    const float left = std::max(0.0f, kRewardedSeconds - cardSeconds_);
    const bool done = left <= 0.0f;
    // Rounding up keeps the number honest to the viewer: with 2.3 seconds left it shows 3, and
    // with 0.1 left still 1, so "OK" appears only when the time has really run out.
    if (countdownText_) countdownText_->SetText(done ? "OK" : std::to_string(static_cast<int>(std::ceil(left))));
    // The ring shows the share of time left, going from 1 at the start to 0 at the end.
    if (countdownFill_) countdownFill_->SetFillAmount(left / kRewardedSeconds);
    if (rewardedCaption_) rewardedCaption_->SetText(done ? "Reward earned!" : "Watch to the end for your reward");
    // Skip and claim are never active together: the first gives way to the second in the same
    // refresh that announces the reward.
    if (skipButton_) skipButton_->SetActive(!done);
    if (claimButton_) claimButton_->SetActive(done);
  } else if (card_ == Card::Interstitial) {
    const float left = std::max(0.0f, kInterstitialWait - cardSeconds_);
    if (interstitialTimer_) {
      interstitialTimer_->SetText(left > 0.0f ? "Close in " + std::to_string(static_cast<int>(std::ceil(left))) : "");
    }
    if (interstitialClose_) interstitialClose_->SetActive(left <= 0.0f);
  }
}

// Does nothing once the canvas exists, so callers may call it freely. Without an engine nothing is
// built, and a later call tries again.
void SimulatedAdService::EnsureScreens() {
  if (canvas_ || !engine()) return;
  Canvas* canvas = CreateCanvas(*engine(), "AdsCanvas", kCanvasOrder);
  // The service holds plain pointers to these widgets and builds them only once, so the canvas
  // must not go away when a scene is replaced.
  canvas->node()->dontDestroyOnLoad = true;
  canvas_ = canvas->node();
  BuildBanner(canvas->node());
  BuildRewardedCard(canvas->node());
  BuildInterstitialCard(canvas->node());
  // The builders leave their root nodes inactive, so the banner's wanted state and the current
  // card are applied here.
  if (banner_) banner_->SetActive(bannerShown_);
  Refresh();
}

// Positions count from the anchor to the widget's centre, with y growing downwards. In the
// 1240-high panel the claim button's centre is 110 above the bottom, at 1130, so it spans 1060 to
// 1200, just below the caption, which ends at 1055.
void SimulatedAdService::BuildRewardedCard(Node* canvas) {
  RectTransform* root = CreateStretched(canvas, "AdRewardedCard");
  // The shade takes every touch, so nothing under the video can be pressed while it plays.
  AddImage(root, kShade);
  Node* n = root->node();

  RectTransform* panel = CreateWidget(n, "AdPanel", {0.5f, 0.5f}, {0.0f, 20.0f}, {900.0f, 1240.0f});
  Decor(panel, kCard, SpriteShape::RoundedRect, 56.0f);
  panel->node()->AddComponent<Shadow>()->effectDistance = {0.0f, 12.0f};
  Node* p = panel->node();

  RectTransform* tag = CreateWidget(p, "AdTag", {0.5f, 0.0f}, {0.0f, 90.0f}, {520.0f, 100.0f});
  Decor(tag, kPurple, SpriteShape::RoundedRect, 50.0f);
  Label(tag->node(), "AdTitle", "REWARDED VIDEO", {0.5f, 0.5f}, {0.0f, 0.0f}, {480.0f, 80.0f}, 46.0f, kWhite);

  // The "video": a sunny scene of flat shapes, the way the game draws its pick-ups.
  RectTransform* screen = CreateWidget(p, "AdScreen", {0.5f, 0.0f}, {0.0f, 420.0f}, {780.0f, 440.0f});
  Decor(screen, kSky, SpriteShape::RoundedRect, 40.0f);
  screen->node()->AddComponent<RectMask2D>();  // the hills stay inside the picture
  Node* s = screen->node();
  Decor(CreateWidget(s, "AdSun", {0.0f, 0.0f}, {150.0f, 130.0f}, {150.0f, 150.0f}), kYellow, SpriteShape::Circle);
  Decor(CreateWidget(s, "AdHill", {0.5f, 1.0f}, {-150.0f, -40.0f}, {560.0f, 300.0f}), kGreen, SpriteShape::Circle);
  Decor(CreateWidget(s, "AdHill2", {0.5f, 1.0f}, {220.0f, -20.0f}, {480.0f, 240.0f}), {0.35f, 0.88f, 0.4f, 1.0f},
        SpriteShape::Circle);
  Decor(CreateWidget(s, "AdCoin", {0.5f, 0.5f}, {150.0f, -60.0f}, {130.0f, 130.0f}), kYellow, SpriteShape::IconCoin);
  Decor(CreateWidget(s, "AdChest", {0.5f, 0.5f}, {-40.0f, -10.0f}, {170.0f, 170.0f}), kOrange, SpriteShape::IconChest);

  // The countdown: a ring that empties and the seconds left in it.
  RectTransform* ring = CreateWidget(p, "AdCountdown", {0.5f, 0.0f}, {0.0f, 820.0f}, {260.0f, 260.0f});
  Decor(ring, kLilac, SpriteShape::Circle);
  RectTransform* fillRt = CreateStretched(ring->node(), "AdFill");
  // The orange ring lies over the lilac disc, which shows through wherever the ring has emptied.
  countdownFill_ = Decor(fillRt, kOrange, SpriteShape::Ring);
  countdownFill_->thickness = 26.0f;
  countdownFill_->fillMethod = FillMethod::Radial;
  // The "5" is only a placeholder, since Refresh writes the real number when the card is shown.
  countdownText_ = Label(ring->node(), "AdSeconds", "5", {0.5f, 0.5f}, {0.0f, 0.0f}, {200.0f, 140.0f}, 110.0f, kInk);

  rewardedCaption_ = Label(p, "AdCaption", "", {0.5f, 0.0f}, {0.0f, 1020.0f}, {820.0f, 70.0f}, 44.0f, kInk, false);

  Button* claim = CreateButton(p, "AdClaimButton", "CLOSE", {0.5f, 1.0f}, {0.0f, -110.0f}, {520.0f, 140.0f}, kGreen);
  claim->onClick.AddListener([this] { PressClose(); });
  claimButton_ = claim->node();

  // Skipping is always possible, and earns nothing.
  Button* skip = CreateButton(n, "AdSkipButton", "SKIP", {1.0f, 0.0f}, {-130.0f, 110.0f}, {200.0f, 90.0f}, kGrey);
  skip->onClick.AddListener([this] { PressClose(); });
  skipButton_ = skip->node();

  rewardedCard_ = n;
  n->SetActive(false);
}

// The background keeps its touch target, unlike the shapes made with Decor, so it stops presses
// from reaching the game below. "PLAY FREE" is only a picture with no listener; the close button
// is the one control on this card.
void SimulatedAdService::BuildInterstitialCard(Node* canvas) {
  RectTransform* root = CreateStretched(canvas, "AdInterstitialCard");
  AddImage(root, {0.55f, 0.42f, 0.98f, 1.0f});
  Node* n = root->node();

  // Big soft circles of the game's colours behind the offer.
  Decor(CreateWidget(n, "AdBlob1", {0.0f, 0.0f}, {120.0f, 260.0f}, {620.0f, 620.0f}), {0.45f, 0.3f, 0.95f, 1.0f},
        SpriteShape::Circle);
  Decor(CreateWidget(n, "AdBlob2", {1.0f, 1.0f}, {-100.0f, -300.0f}, {700.0f, 700.0f}), {0.45f, 1.0f, 1.0f, 0.35f},
        SpriteShape::Circle);

  RectTransform* panel = CreateWidget(n, "AdPanel", {0.5f, 0.5f}, {0.0f, 40.0f}, {860.0f, 1100.0f});
  Decor(panel, kCard, SpriteShape::RoundedRect, 56.0f);
  panel->node()->AddComponent<Shadow>()->effectDistance = {0.0f, 12.0f};
  Node* p = panel->node();
  RectTransform* tag = CreateWidget(p, "AdTag", {0.0f, 0.0f}, {90.0f, 70.0f}, {120.0f, 64.0f});
  Decor(tag, kYellow, SpriteShape::RoundedRect, 20.0f);
  Label(tag->node(), "AdText", "AD", {0.5f, 0.5f}, {0.0f, 0.0f}, {110.0f, 56.0f}, 40.0f, kInk);

  Decor(CreateWidget(p, "AdStar", {0.5f, 0.0f}, {0.0f, 330.0f}, {360.0f, 360.0f}), kYellow, SpriteShape::Star);
  Label(p, "AdTitle", "DOODLE DASH", {0.5f, 0.0f}, {0.0f, 620.0f}, {780.0f, 120.0f}, 96.0f, kPurple);
  Label(p, "AdPitch", "Draw a car. Win the race!", {0.5f, 0.0f}, {0.0f, 730.0f}, {780.0f, 70.0f}, 50.0f, kInk, false);
  RectTransform* play = CreateWidget(p, "AdPlay", {0.5f, 1.0f}, {0.0f, -150.0f}, {520.0f, 140.0f});
  Decor(play, kGreen, SpriteShape::RoundedRect, 42.0f);
  Label(play->node(), "Label", "PLAY FREE", {0.5f, 0.5f}, {0.0f, 0.0f}, {480.0f, 100.0f}, 62.0f, kWhite);

  // Timer and close button share the top right corner. Refresh blanks the text at the moment it
  // activates the button, so they do not show over each other.
  interstitialTimer_ = Label(n, "AdTimer", "", {1.0f, 0.0f}, {-170.0f, 110.0f}, {300.0f, 80.0f}, 44.0f, kWhite);
  Button* close = CreateButton(n, "AdCloseButton", "X", {1.0f, 0.0f}, {-110.0f, 110.0f}, {110.0f, 110.0f}, kGrey);
  close->onClick.AddListener([this] { PressClose(); });
  interstitialClose_ = close->node();

  interstitialCard_ = n;
  n->SetActive(false);
}

// Anchored to both ends of the bottom edge with a width offset of 0, the banner spans the whole
// canvas. The pivot at its own bottom edge makes it rise kBannerHeight from there.
void SimulatedAdService::BuildBanner(Node* canvas) {
  Node* n = canvas->AddChild("AdBanner");
  auto* rt = n->AddComponent<RectTransform>();
  rt->Set({0.0f, 1.0f}, {1.0f, 1.0f}, {0.0f, 0.0f}, {0.0f, kBannerHeight}, {0.5f, 1.0f});
  // A simulated banner leads nowhere: touches pass through to the game.
  Decor(rt, kCard, SpriteShape::Rect);
  Decor(CreateWidget(n, "AdEdge", {0.5f, 0.0f}, {0.0f, 3.0f}, {1080.0f, 6.0f}), kLilac, SpriteShape::Rect);
  RectTransform* tag = CreateWidget(n, "AdTag", {0.0f, 0.5f}, {80.0f, 0.0f}, {100.0f, 56.0f});
  Decor(tag, kYellow, SpriteShape::RoundedRect, 18.0f);
  Label(tag->node(), "AdText", "AD", {0.5f, 0.5f}, {0.0f, 0.0f}, {90.0f, 50.0f}, 34.0f, kInk);
  Decor(CreateWidget(n, "AdIcon", {0.0f, 0.5f}, {200.0f, 0.0f}, {100.0f, 100.0f}), kOrange, SpriteShape::Star);
  Label(n, "AdText", "Doodle Dash: draw a car, race!", {0.0f, 0.5f}, {570.0f, 0.0f}, {540.0f, 70.0f}, 38.0f, kInk,
        false)
      ->bestFit = true;
  RectTransform* get = CreateWidget(n, "AdGet", {1.0f, 0.5f}, {-130.0f, 0.0f}, {190.0f, 96.0f});
  Decor(get, kGreen, SpriteShape::RoundedRect, 30.0f);
  Label(get->node(), "Label", "GET", {0.5f, 0.5f}, {0.0f, 0.0f}, {170.0f, 80.0f}, 46.0f, kWhite);
  banner_ = n;
  n->SetActive(false);
}

}  // namespace ib
