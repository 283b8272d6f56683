#pragma once
// Questions about the surface the running engine's agents walk on (the last one baked).

#include <glm/glm.hpp>

#include "platform/nav/NavMeshData.h"

namespace ib {

class NavMesh {
 public:
  // The nearest point of the surface within maxDistance of p; false when there is none.
  static bool SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance);
  // The walking path between two points (see NavMeshData::CalculatePath).
  static bool CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path);
  // The surface itself; null before a bake.
  static NavMeshData* current();
};

}  // namespace ib
