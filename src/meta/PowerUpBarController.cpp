/*
 * Registers the bar with BarController as its base, whose behaviour it inherits unchanged.
 */
#include "meta/PowerUpBarController.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerUpBarController);
IB_AT_STARTUP(RegisterPowerUpBarControllerBase) { ComponentRegistry::RegisterBase("PowerUpBarController", "BarController"); }

}  // namespace ib
