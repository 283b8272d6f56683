#pragma once
// Marks the magnet's sphere: coins that touch it are pulled, not collected.

#include "platform/core/Component.h"

namespace ib {

class MagnetTrigger : public Component {
  IB_COMPONENT(MagnetTrigger)
};

}  // namespace ib
