/*
 * Registers the marker component, which adds no behaviour of its own.
 */
#include "meta/MagnetTrigger.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(MagnetTrigger);

}  // namespace ib
