#pragma once
// The rewarded videos as the reward screens (multiplier, item progress, boss loot, save-me, the
// chest room's keys) ask for them.

#include "platform/core/Object.h"
#include "services/MaxAdsManager.h"

namespace ib {

namespace RewardedVideo {

// The ad rules of the services node; null before the start-up made one.
MaxAdsManager* Ads();
// In the editor, or without the publisher's services, a reward is granted without a video.
bool GrantsWithoutVideo();
// Whether a reward button can offer its reward now: a video is ready, or none is needed.
bool OnOffer();
// Plays a rewarded video and hands its outcome to the screen's answer, unless the screen is gone
// by the time the video ends (the level was left while it played).
template <class Screen>
void Show(MaxAdsManager& ads, Screen* screen, void (Screen::*answer)(bool), bool skipNextInterstitial) {
  ads.ShowRewarded(
      [self = Ref<Screen>(screen), answer](bool success) {
        if (self) (self.get()->*answer)(success);
      },
      skipNextInterstitial);
}

}  // namespace RewardedVideo
}  // namespace ib
