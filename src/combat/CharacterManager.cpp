#include "combat/CharacterManager.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(CharacterManager);

void CharacterManager::ShowCelebration(bool win) {
  Log::Info(std::string("CharacterManager.ShowCelebration(") + (win ? "win" : "loss") + ")");
}

}  // namespace ib
