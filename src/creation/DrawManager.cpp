#include "creation/DrawManager.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(DrawManager);

}  // namespace ib
