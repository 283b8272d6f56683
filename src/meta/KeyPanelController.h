#pragma once
// The row of chest keys on the win screen; the level controller holds a reference to it and
// others reach it through get(). For now it only logs when it is asked to show the keys.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class KeyPanelController : public Component {
  IB_COMPONENT(KeyPanelController)
  IB_SINGLETON(KeyPanelController)
 public:
  // Shows the keys the player holds.
  void SetKeys();
};

}  // namespace ib
