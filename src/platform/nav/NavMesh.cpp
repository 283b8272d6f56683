/*
 * Forwards each question to the current NavSystem's surface. Without a system or a surface the
 * answer is false, and the caller's result has already been reset.
 */
#include "platform/nav/NavMesh.h"

#include "platform/nav/NavSystem.h"

namespace ib {

NavMeshData* NavMesh::current() {
  NavSystem* s = NavSystem::Current();
  return s ? s->navMesh() : nullptr;
}

bool NavMesh::SamplePosition(const glm::vec3& p, NavMeshHit& hit, float maxDistance) {
  hit = NavMeshHit{};
  NavMeshData* d = current();
  return d && d->SamplePosition(p, maxDistance, hit);
}

bool NavMesh::CalculatePath(const glm::vec3& from, const glm::vec3& to, NavMeshPath& path) {
  path = NavMeshPath{};
  NavMeshData* d = current();
  return d && d->CalculatePath(from, to, path);
}

}  // namespace ib
