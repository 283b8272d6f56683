#include "flow/LoadingManager.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(LoadingManager);

void LoadingManager::SetProgress(float value) { progress = std::clamp(value, 0.0f, 1.0f); }

}  // namespace ib
