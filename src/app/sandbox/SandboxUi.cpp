#include "app/sandbox/Sandbox.h"

namespace ib {

// Filled in by the UI module's author: the panel of widgets and the joystick.
void BuildSandboxUi(Engine& engine, Node* capsule) {
  (void)engine;
  (void)capsule;
}

}  // namespace ib
