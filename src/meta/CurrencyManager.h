#pragma once
// The coin balance and its on-screen counter; the level controller holds a reference to it.

#include "platform/core/Component.h"

namespace ib {

class CurrencyManager : public Component {
  IB_COMPONENT(CurrencyManager)
};

}  // namespace ib
