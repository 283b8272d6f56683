#include "flow/LevelNavigation.h"

#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavMeshSurface.h"

namespace ib {

NavMeshSurface* BakeLevelNavigation(Node& layout) {
  NavMeshSurface* surface = layout.GetComponent<NavMeshSurface>();
  if (!surface) {
    if (layout.GetComponentsInChildren<NavWalkable>(true).empty()) return nullptr;
    surface = layout.AddComponent<NavMeshSurface>();
    // Targets and crates stand solid in the enemies' way: they walk around them.
    surface->obstacleLayers = static_cast<int>(Layers::Mask({"Destroyable"}));
  }
  return surface->Bake() && surface->data() ? surface : nullptr;
}

}  // namespace ib
