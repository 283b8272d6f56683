#pragma once
// Markers a level puts on its nodes to tell the bake what to do with their collision shapes
// (box and mesh shapes; spheres and capsules count as their boxes). The nearest marker on a
// shape's node or above it, up to the level's NavMeshSurface, decides.

#include "platform/core/Component.h"

namespace ib {

// The shapes on this node and below are ground that agents walk on.
class NavWalkable : public Component {
  IB_COMPONENT(NavWalkable)
};

// The shapes on this node and below are cut out of the walkable ground, with the agents'
// radius kept clear around them.
class NavObstacle : public Component {
  IB_COMPONENT(NavObstacle)
};

}  // namespace ib
