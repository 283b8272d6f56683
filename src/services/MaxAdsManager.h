#pragma once
// The ad placement rules, carried by the services node. For now: the banner check at level
// load, logged.

#include "platform/core/Component.h"

namespace ib {

class MaxAdsManager : public Component {
  IB_COMPONENT(MaxAdsManager)
 public:
  // Shows the banner when this shown level is far enough into the game.
  void ShowBannerIfNeeded(int currentLevel);
};

}  // namespace ib
