#include "services/MaxAdsManager.h"

#include <string>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(MaxAdsManager);

void MaxAdsManager::InitializeManager() {}

void MaxAdsManager::ShowInterstitialIfNeeded(std::function<void()> onClosed) {
  if (onClosed) onClosed();
}

void MaxAdsManager::ShowBannerIfNeeded(int currentLevel) {
  Log::Info("MaxAdsManager.ShowBannerIfNeeded(" + std::to_string(currentLevel) + ")");
}

void MaxAdsManager::ShowBanner() {}

void MaxAdsManager::HideBanner() {}

bool MaxAdsManager::IsRewardedReady() { return false; }

void MaxAdsManager::ShowRewarded(std::function<void(bool)>, bool) {
  Log::Info("Rewarded not ready yet");
}

}  // namespace ib
