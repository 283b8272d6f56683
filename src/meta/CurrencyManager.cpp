#include "meta/CurrencyManager.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(CurrencyManager);

}  // namespace ib
