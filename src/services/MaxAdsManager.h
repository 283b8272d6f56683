#pragma once
// The ad placement rules, carried by the services node: when an interstitial shows between
// levels, from which level the banner shows, and the rewarded videos of the reward screens.
// For now no ad service answers: no video is ever ready, every interstitial check runs its
// callback at once, and the banner check is logged.

#include <functional>

#include "platform/core/Component.h"

namespace ib {

class MaxAdsManager : public Component {
  IB_COMPONENT(MaxAdsManager)
 public:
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
};

}  // namespace ib
