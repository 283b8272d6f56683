#include "meta/KeyPanelController.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(KeyPanelController);

}  // namespace ib
