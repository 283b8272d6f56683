#pragma once
// The desktop stand-in for the ad networks. A rewarded video is a full-screen card that counts
// down kRewardedSeconds and then offers its close button (skipping before the end earns
// nothing); an interstitial is a full-screen card whose close button comes after
// kInterstitialWait seconds; the banner is a strip along the bottom of the screen. The cards
// are drawn with the engine's widgets on their own canvas above the game's screens, and they
// block touches to the screens under them while they show.
//
// Their clocks run on the engine's frames (real time in a window, the virtual clock headless),
// never on the game's time scale, which the reward screens may have stopped. When nobody is
// there to press a button (headless, --no-render, the bot, scripts) the cards finish by
// themselves: the video closes with its reward at the end of the countdown and the
// interstitial closes after its wait.
//
// Availability (--ads): ready (always a video and an interstitial), none (never), or flaky
// (each is there or not at random, drawn again every kFlakyRedrawSeconds and after each ad,
// on the service's own generator seeded from --seed, so the game's random sequence is the same
// whatever the ads do). The banner is always available.

#include <cstdint>
#include <random>
#include <string>

#include "platform/ads/AdService.h"
#include "platform/core/Object.h"

namespace ib {

class Node;
class Text;
class Image;
class Button;

class SimulatedAdService : public AdService {
 public:
  enum class Availability { Ready, None, Flaky };
  enum class Card { None, Interstitial, Rewarded };

  static constexpr float kRewardedSeconds = 5.0f;
  static constexpr float kInterstitialWait = 2.5f;
  static constexpr float kFlakyRedrawSeconds = 5.0f;

  struct Settings {
    Availability availability = Availability::Ready;
    std::uint64_t seed = 1;
    // Cards close by themselves (no player at the screen).
    bool finishByThemselves = false;
  };

  explicit SimulatedAdService(Settings settings);
  ~SimulatedAdService() override;

  // Reads ready, none or flaky; false for anything else.
  static bool ParseAvailability(const std::string& text, Availability& out);

  void WhenInitialized(std::function<void()> callback) override;
  void ShowMediationDebugger() override;
  bool IsBannerDisplayed() const override { return bannerShown_; }

  // The card on screen and how long it has been there.
  Card card() const { return card_; }
  float cardSeconds() const { return cardSeconds_; }
  // The card's close button can be pressed now (the rewarded card's skip button always can).
  bool closeOffered() const;
  // Closes the card as its close (or skip) button does.
  void PressClose();

  void OnTweens() override;

 protected:
  bool InterstitialAvailable() override;
  void PlayInterstitial(std::function<void(bool shown)> onClosed) override;
  bool RewardedAvailable() override;
  void PlayRewarded(std::function<void(bool rewarded)> onClosed) override;
  void PlaceBanner(std::function<void()> onDisplayed) override;
  void RemoveBanner() override;

 private:
  struct Flaky {
    bool ready = false;
    double drawnAt = -1.0;  // -1: draw at the next question
  };
  bool Available(Flaky& flaky);
  void EnsureScreens();
  void BuildRewardedCard(Node* canvas);
  void BuildInterstitialCard(Node* canvas);
  void BuildBanner(Node* canvas);
  void ShowCard(Card card);
  void Refresh();
  void Finish(bool earned);

  Settings settings_;
  std::mt19937_64 random_;
  Flaky interstitial_;
  Flaky rewarded_;
  Card card_ = Card::None;
  float cardSeconds_ = 0.0f;
  std::function<void(bool)> onCardClosed_;
  bool bannerShown_ = false;

  Ref<Node> canvas_;
  Ref<Node> rewardedCard_;
  Ref<Node> interstitialCard_;
  Ref<Node> banner_;
  Ref<Text> countdownText_;
  Ref<Image> countdownFill_;
  Ref<Text> rewardedCaption_;
  Ref<Node> skipButton_;
  Ref<Node> claimButton_;
  Ref<Text> interstitialTimer_;
  Ref<Node> interstitialClose_;
};

}  // namespace ib
