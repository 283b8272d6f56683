#include "services/FxManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(FxManager);

void FxManager::MakeFinalConfettiExplosion() { Log::Info("FxManager.MakeFinalConfettiExplosion()"); }

}  // namespace ib
