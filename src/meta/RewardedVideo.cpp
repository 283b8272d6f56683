/*
 * Answers whether a reward can be offered now, settling the case that needs no video first and
 * asking the ad service only after that.
 */
#include "meta/RewardedVideo.h"

#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib::RewardedVideo {

MaxAdsManager* Ads() {
  ServicesManager* services = ServicesManager::get();
  return services ? services->adsManager.get() : nullptr;
}

bool GrantsWithoutVideo() { return Application::isEditor || CustomSettings::GameSettings::Get().disableVorlundSDK; }

bool OnOffer() {
  if (GrantsWithoutVideo()) return true;
  MaxAdsManager* ads = Ads();
  // Without an ads manager the answer is false.
  return ads && ads->IsRewardedReady();
}

}  // namespace ib::RewardedVideo
