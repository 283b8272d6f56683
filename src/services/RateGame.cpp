#include "services/RateGame.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(RateGame);

void RateGame::Init(int level) { Log::Info("RateGame.Init(" + std::to_string(level) + ")"); }

}  // namespace ib
