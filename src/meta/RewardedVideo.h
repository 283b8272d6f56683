#pragma once
// The rewarded videos as the reward screens (multiplier, item progress, boss loot, save-me, the
// chest room's keys) ask for them.

namespace ib {

class MaxAdsManager;

namespace RewardedVideo {

// The ad rules of the services node; null before the start-up made one.
MaxAdsManager* Ads();
// In the editor, or without the publisher's services, a reward is granted without a video.
bool GrantsWithoutVideo();
// Whether a reward button can offer its reward now: a video is ready, or none is needed.
bool OnOffer();

}  // namespace RewardedVideo
}  // namespace ib
