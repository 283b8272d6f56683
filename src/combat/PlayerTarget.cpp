#include "combat/PlayerTarget.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(PlayerTarget);

}  // namespace ib
