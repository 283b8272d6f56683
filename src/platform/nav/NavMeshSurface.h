#pragma once
// The navigation surface of a level, on the level's root node. Bake() gathers the collision
// shapes under the node that are marked walkable (NavWalkable) and cuts out the obstacles
// (NavObstacle, or shapes on the obstacle layers), then bakes a surface that becomes the one
// agents walk on. The level code bakes it when the level loads; the surface stays until the
// component goes or another surface is baked.

#include "platform/core/Component.h"
#include "platform/nav/NavMeshData.h"

namespace ib {

class NavMeshSurface : public Component {
  IB_COMPONENT(NavMeshSurface)
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Bakes the surface from the shapes under this node; false (with a warning) when nothing
  // walkable is found. The agents already in the level are placed on the new surface.
  bool Bake();
  // Gathers what the bake would work from (tests and tools).
  NavBakeInput Gather() const;
  NavBakeSettings BakeSettings() const;
  // The surface this component baked last (null before a bake).
  const std::shared_ptr<NavMeshData>& data() const { return data_; }

  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  // Shapes on these layers (bit n = layer n) are obstacles even without a marker.
  int obstacleLayers = 0;
  // Bakes as soon as the component is enabled (levels that need no set-up first).
  bool bakeOnEnable = false;

 private:
  std::shared_ptr<NavMeshData> data_;
};

}  // namespace ib
