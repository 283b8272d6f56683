#include "app/sandbox/Sandbox.h"

namespace ib {

// Filled in by the render module's author.
void BuildSandboxScene(Engine& engine) { BuildSandboxUi(engine, nullptr); }

}  // namespace ib
