#pragma once
// The ad placement rules, carried by a child of the services node, so one set of rules serves
// the whole run: when an interstitial shows between levels, from which level the banner shows,
// and the rewarded videos of the reward screens. The ads themselves come from the engine's ad
// service (platform/ads); these are the game's rules around it.
//
// Interstitials: each check (moving on to the next level, or a retry) is counted; one is due
// when interstitialsFrequency checks were counted or timeBetweenInterstitials seconds of real
// time passed since the last one. A due one shows from shown level
// levelToStartShowingInterstitials on, when the service has one and "Allow_Ads" is "Yes"; it
// stays due until one shows. A rewarded video asked with skipNextInterstitial skips the next
// check (the next two with "Reward_Cancels_Interstitials" = "Yes"); skipped checks are not
// counted.
//
// The thresholds are the defaults below until the remote configuration has stored its values
// (ServicesManager::onRemoteConfigFetched runs InitializeManager).

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class AdService;

class MaxAdsManager : public Component {
  IB_COMPONENT(MaxAdsManager)
 public:
  // Ads may be shown at all ("Allow_Ads").
  bool allowAds = true;
  // The lowest shown levels with interstitials and with the banner.
  int levelToStartShowingInterstitials = 3;
  int levelToStartShowingBanner = 3;
  // Seconds of real time that make an interstitial due ("inter_timer").
  float timeBetweenInterstitials = 30.0f;
  // Counted checks that make an interstitial due.
  float interstitialsFrequency = 5.0f;
  // Checks counted since the last interstitial.
  int interstitialCounter = 0;
  // A rewarded video cancels the next two interstitial checks.
  bool interstitialsCanBeNulledByRewards = false;
  // Skip the next interstitial check (a rewarded video asked for it).
  bool skipNextInterstitialBecauseReward = false;
  // Checks still to skip because of a reward; 0 or less skips none.
  int nInterstitialsToAvoid = 0;
  bool shouldShowInterstitialByTime = false;
  bool shouldShowInterstitialByFrequency = false;
  // Seconds of real time since the last interstitial (or since the rules were made).
  float lastSinceLastInterstitial = 0.0f;
  // Whether the last rewarded video earned its reward.
  bool shouldPlayerBeRewarded = false;
  std::function<void(bool)> onRewardSeen;
  std::function<void()> onInterstitialClosed;
  // Opens the mediation debugger once the ad networks are up.
  bool isDebugMode = false;

  // Raised once the banner is on screen, and when it was hidden (the sliding panels follow).
  Event<> OnShowBanner;
  Event<> OnHideBanner;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Reads the thresholds from the remote values (once they are stored).
  void InitializeManager();
  // Shows an interstitial when the rules say one is due; onClosed runs exactly once, after it
  // or at once.
  void ShowInterstitialIfNeeded(std::function<void()> onClosed);
  // Shows the banner when this shown level is far enough into the game.
  void ShowBannerIfNeeded(int currentLevel);
  void ShowBanner();
  void HideBanner();
  // Whether a rewarded video can be shown now; reward screens ask before offering one.
  bool IsRewardedReady();
  // Shows a rewarded video; onRewardSeen answers whether the reward was earned. Never called
  // back when no video was ready.
  void ShowRewarded(std::function<void(bool)> onRewardSeen, bool skipNextInterstitial);

 private:
  AdService* service() const;
  // The interstitial check: due, far enough into the game, available, allowed.
  bool ShouldShowInterstitial();
  // The ads-allowed test, which says why when it answers no.
  bool AdsAllowed() const;
  void ShowInterstitial();
  void OnRewardedClosed(bool success);

  AdService* recordedService_ = nullptr;
  int recordListener_ = 0;
};

}  // namespace ib
