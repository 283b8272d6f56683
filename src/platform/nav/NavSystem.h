#pragma once
// The navigation of the running engine: the surface agents walk on (baked by the level's
// NavMeshSurface) and one crowd that moves every agent once per frame, after Update.

#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/nav/NavMeshData.h"

class dtCrowd;

namespace ib {

class NavMeshAgent;
class NavMeshSurface;

class NavSystem : public EngineSystem {
 public:
  NavSystem();
  ~NavSystem() override;

  // The running engine's navigation; null when it has none.
  static NavSystem* Current();

  void OnTweens() override;
  // Moves every agent by dt seconds (the frame does this; tests may call it).
  void Update(float dt);

  // The surface agents walk on from now on; every agent is placed on it where it stands.
  void SetNavMesh(std::shared_ptr<NavMeshData> data, const NavMeshSurface* owner);
  // Drops the surface if this owner set it; agents are off any surface until the next one.
  void ClearNavMesh(const NavMeshSurface* owner);
  NavMeshData* navMesh() const { return data_.get(); }
  std::size_t agentCount() const { return agents_.size(); }

  // Agents entering and leaving.
  void Register(NavMeshAgent* agent);
  void Unregister(NavMeshAgent* agent);
  // Puts an agent on the surface at the point nearest to p (keeping its destination). With
  // no surface near p the agent leaves the surface, or, with keepIfNoSurface, stays put.
  bool Place(NavMeshAgent* agent, const glm::vec3& p, bool keepIfNoSurface = false);
  // Sends an agent toward its destination.
  bool RequestMove(NavMeshAgent* agent);
  void Halt(NavMeshAgent* agent);
  dtCrowd* crowd() const { return crowd_; }

 private:
  void RebuildCrowd();
  void FollowNode(NavMeshAgent* a);
  void WriteNode(NavMeshAgent* a, float dt);
  void PushParams(NavMeshAgent* a);

  std::shared_ptr<NavMeshData> data_;
  const NavMeshSurface* owner_ = nullptr;
  dtCrowd* crowd_ = nullptr;
  std::vector<NavMeshAgent*> agents_;
};

}  // namespace ib
