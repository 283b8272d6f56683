#include "flow/UIManager.h"

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(UIManager);

void UIManager::Start() {
  GameManager* gm = GameManager::get();
  levelText = "LEVEL " + std::to_string(gm ? gm->currentFakeLevelIndex : 1);
  Log::Info("UIManager shows the level start: " + levelText);
}

void UIManager::ShowBossLevel() { Log::Info("UIManager.ShowBossLevel()"); }

void UIManager::ShowResultsPanel(bool win) {
  Log::Info(std::string("UIManager.ShowResultsPanel(") + (win ? "win" : "loss") + ")");
}

}  // namespace ib
