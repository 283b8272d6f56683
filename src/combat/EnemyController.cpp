#include "combat/EnemyController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(EnemyController);

void EnemyController::KillAllEnemies() { Log::Info("EnemyController.KillAllEnemies()"); }

}  // namespace ib
