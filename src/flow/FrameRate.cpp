#include "flow/FrameRate.h"

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(FrameRate);

void FrameRate::Start() { Application::targetFrameRate = kTargetFrameRate; }

}  // namespace ib
