/*
 * Keeps the callback of each interstitial or video it is asked to play, and calls it when the test
 * closes that show. The ready flags decide what is reported as available, and the counters record
 * the calls. Initialisation and the banner are answered within the call itself. One callback of
 * each kind is held, so a second show of that kind replaces the first.
 */
#pragma once
// An ad service the test drives: it says what is available, keeps the shows it was asked for,
// and answers them when the test says so.

#include <functional>
#include <vector>

#include "platform/ads/AdService.h"

namespace ib::test {

class FakeAdService : public AdService {
 public:
  bool interstitialReady = true;
  bool rewardedReady = true;
  bool bannerDisplayed = false;
  int interstitialsShown = 0;
  int rewardedShown = 0;
  int bannersPlaced = 0;
  int debuggerOpened = 0;

  void WhenInitialized(std::function<void()> callback) override { callback(); }
  void ShowMediationDebugger() override { ++debuggerOpened; }
  bool IsBannerDisplayed() const override { return bannerDisplayed; }

  // Ends the interstitial (or video) on screen.
  void CloseInterstitial(bool shown = true) { Answer(pendingInterstitial_, shown); }
  void CloseRewarded(bool earned) { Answer(pendingRewarded_, earned); }
  bool interstitialOnScreen() const { return static_cast<bool>(pendingInterstitial_); }
  bool rewardedOnScreen() const { return static_cast<bool>(pendingRewarded_); }

 protected:
  bool InterstitialAvailable() override { return interstitialReady; }
  void PlayInterstitial(std::function<void(bool)> onClosed) override {
    ++interstitialsShown;
    pendingInterstitial_ = std::move(onClosed);
  }
  bool RewardedAvailable() override { return rewardedReady; }
  void PlayRewarded(std::function<void(bool)> onClosed) override {
    ++rewardedShown;
    pendingRewarded_ = std::move(onClosed);
  }
  void PlaceBanner(std::function<void()> onDisplayed) override {
    ++bannersPlaced;
    bannerDisplayed = true;
    onDisplayed();
  }
  void RemoveBanner() override { bannerDisplayed = false; }

 private:
  static void Answer(std::function<void(bool)>& pending, bool value) {
    // The callback is taken out and the slot emptied before the call, since the callback may start
    // a new show and fill the slot again. Closing with nothing on screen does nothing.
    auto f = std::move(pending);
    pending = nullptr;
    if (f) f(value);
  }
  std::function<void(bool)> pendingInterstitial_;
  std::function<void(bool)> pendingRewarded_;
};

}  // namespace ib::test
