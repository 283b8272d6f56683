#include "combat/CameraController.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(CameraController);

}  // namespace ib
