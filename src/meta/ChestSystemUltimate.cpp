#include "meta/ChestSystemUltimate.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(ChestSystemUltimate);

}  // namespace ib
