#include "meta/BossLootController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(BossLootController);

void BossLootController::SetupAndShow() { Log::Info("BossLootController.SetupAndShow()"); }

}  // namespace ib
