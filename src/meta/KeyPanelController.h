#pragma once
// The row of chest keys on the win screen; the level controller holds a reference to it and
// others reach it through get().

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class KeyPanelController : public Component {
  IB_COMPONENT(KeyPanelController)
  IB_SINGLETON(KeyPanelController)
};

}  // namespace ib
