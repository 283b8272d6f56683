#pragma once
// The chest room that three keys open; the level controller holds a reference to it.

#include "platform/core/Component.h"

namespace ib {

class ChestSystemUltimate : public Component {
  IB_COMPONENT(ChestSystemUltimate)
};

}  // namespace ib
