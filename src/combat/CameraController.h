#pragma once
// The play camera that follows the hero; its behaviour comes with the hero's deployment.

#include "platform/core/Component.h"

namespace ib {

class CameraController : public Component {
  IB_COMPONENT(CameraController)
};

}  // namespace ib
