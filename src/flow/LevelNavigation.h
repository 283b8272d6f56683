#pragma once
// How a level layout gets the ground its enemies chase over: the layout's own navigation
// surface, or, where it marks walkable ground but carries none, one that walks around the
// targets and crates standing in the way. The level load and the level checker bake alike.

namespace ib {

class Node;
class NavMeshSurface;

// Bakes the layout's navigation surface (adding one where needed). Null when the layout marks
// no walkable ground or nothing could be baked.
NavMeshSurface* BakeLevelNavigation(Node& layout);

}  // namespace ib
