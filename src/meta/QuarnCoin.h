#pragma once
// A coin lying in a level. Level layouts show, hide and (on a replayed bonus level) remove them.

#include "platform/core/Component.h"

namespace ib {

class QuarnCoin : public Component {
  IB_COMPONENT(QuarnCoin)
};

}  // namespace ib
