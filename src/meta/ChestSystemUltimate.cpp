#include "meta/ChestSystemUltimate.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(ChestSystemUltimate);

void ChestSystemUltimate::OpenPanel(std::function<void()> onClosed) {
  Log::Info("ChestSystemUltimate.OpenPanel()");
  if (onClosed) onClosed();
}

}  // namespace ib
