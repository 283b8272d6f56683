#include "services/MaxAdsManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(MaxAdsManager);

void MaxAdsManager::ShowBannerIfNeeded(int currentLevel) {
  Log::Info("MaxAdsManager.ShowBannerIfNeeded(" + std::to_string(currentLevel) + ")");
}

}  // namespace ib
