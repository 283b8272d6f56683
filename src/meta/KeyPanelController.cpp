/*
 * Registers the component, and logs one line when the keys are requested.
 */
#include "meta/KeyPanelController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(KeyPanelController);

void KeyPanelController::SetKeys() { Log::Info("KeyPanelController.SetKeys()"); }

}  // namespace ib
