/*
 * Registers the two navigation markers with the component registry.
 */
#include "platform/nav/NavMarkers.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(NavWalkable);
IB_REGISTER_COMPONENT(NavObstacle);

}  // namespace ib
