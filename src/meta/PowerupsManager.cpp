#include "meta/PowerupsManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupsManager);

void PowerupsManager::RemoveAllPowerups() { Log::Info("PowerupsManager.RemoveAllPowerups()"); }

}  // namespace ib
