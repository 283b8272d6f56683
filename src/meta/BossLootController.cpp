#include "meta/BossLootController.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(BossLootController);

void BossLootController::SetupAndShow() {
  Log::Info("BossLootController.SetupAndShow()");
  CloseAndContinue();
}

void BossLootController::CloseAndContinue() {
  node()->SetActive(false);
  if (GameManager* gm = GameManager::get()) {
    gm->EndGame(true);
  } else {
    Log::Warning("(BossLootController) no level controller: the boss level cannot end");
  }
}

}  // namespace ib
