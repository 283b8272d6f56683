#include "meta/QuarnCoin.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(QuarnCoin);

}  // namespace ib
