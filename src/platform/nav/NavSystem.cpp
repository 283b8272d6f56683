/*
 * Runs one Detour crowd over the current surface and keeps it in step with the nodes of the
 * registered agents. Update() carries outside node moves into the crowd, pushes changed settings,
 * steps the crowd, then writes positions and headings back. The link is kept in each agent:
 * crowdIndex_ is its crowd slot, or -1 when it has none, and written_ and writtenVersion_ record
 * the last state both sides agreed on, so another transform version means something else moved the
 * node. Changing the surface discards the crowd and places the agents again. Agents are held by
 * raw pointer and must unregister before they are destroyed.
 */
#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <cmath>

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Plugins.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMeshAgent.h"

namespace ib {

namespace {

constexpr int kMaxAgents = 1024;
// Where an agent looks for the surface under its node when it is placed.
const glm::vec3 kPlaceExtents(2.0f, 3.0f, 2.0f);
// Where a destination is looked for: close first, then wider (a goal far off the surface
// still leads somewhere).
const glm::vec3 kNearExtents(2.0f, 4.0f, 2.0f);
const glm::vec3 kFarExtents(20.0f, 20.0f, 20.0f);
// A node moved farther than this by something else is put down afresh, not slid there.
constexpr float kJumpDistance = 2.0f;
// Closer than this to the end of its path, an agent has arrived.
constexpr float kArriveDistance = 0.05f;

glm::vec3 Up(float y) { return glm::vec3(0.0f, y, 0.0f); }

// Adds up the legs through the corners the crowd has found so far. These are only the next few, so
// unless the last one ends the path, a straight line to the target stands for the rest: legs of 3
// and 4 with the target 5 farther on give 12.
float Remaining(const dtCrowdAgent* ag) {
  const float* pos = ag->npos;
  float d = 0.0f;
  const float* last = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    const float* c = &ag->cornerVerts[i * 3];
    d += dtVdist(last, c);
    last = c;
  }
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    d += dtVdist(last, ag->corridor.getTarget());
  }
  return d;
}

// What the crowd knows of an agent: its size and pace, and the steering every agent shares.
// Placing an agent and changing its settings later both start from here.
dtCrowdAgentParams CrowdParams(NavMeshAgent* a) {
  dtCrowdAgentParams ap{};
  ap.radius = a->radius();
  ap.height = a->height();
  ap.maxAcceleration = a->acceleration();
  ap.maxSpeed = a->speed();
  // Both ranges grow with the agent: radius 0.5 looks for neighbours within 4 and shortens its
  // path within 15.
  ap.collisionQueryRange = a->radius() * 8.0f;
  ap.pathOptimizationRange = a->radius() * 30.0f;
  ap.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                   DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  ap.obstacleAvoidanceType = 0;
  ap.separationWeight = 2.0f;
  ap.queryFilterType = 0;
  ap.userData = a;
  return ap;
}

}  // namespace

NavSystem::NavSystem() = default;

NavSystem::~NavSystem() {
  // Agents may outlive the system, so their links to it are cut here.
  for (NavMeshAgent* a : agents_) {
    a->system_ = nullptr;
    a->crowdIndex_ = -1;
  }
  dtFreeCrowd(crowd_);
}

NavSystem* NavSystem::Current() {
  Engine* e = Engine::Running();
  return e ? e->GetSystem<NavSystem>() : nullptr;
}

void NavSystem::OnTweens() { Update(engine()->clock().deltaTime); }

void NavSystem::SetNavMesh(std::shared_ptr<NavMeshData> data, const NavMeshSurface* owner) {
  data_ = std::move(data);
  owner_ = owner;
  RebuildCrowd();
}

void NavSystem::ClearNavMesh(const NavMeshSurface* owner) {
  // Only the owner of the current surface may drop it. When surface B has replaced A, disabling A
  // later changes nothing.
  if (owner != owner_ || !data_) return;
  owner_ = nullptr;
  data_.reset();
  RebuildCrowd();
}

void NavSystem::RebuildCrowd() {
  // These indices belong to the old crowd. Left set, they would make Place() remove unrelated
  // slots from the new one.
  for (NavMeshAgent* a : agents_) a->crowdIndex_ = -1;
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  if (!data_) return;
  // The crowd takes its largest radius once, at init, so agents already registered are counted
  // too. A bake radius of 0.5 gives 1, raised to 2; an agent of radius 3 raises it to 3.
  float maxRadius = std::max(2.0f, data_->settings().agentRadius * 2.0f);
  for (NavMeshAgent* a : agents_) maxRadius = std::max(maxRadius, a->radius_);
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(kMaxAgents, maxRadius, data_->detour())) {
    Log::Error("Navigation: the crowd could not start");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  // CrowdParams() gives agents filter 0, which must accept the same polygons as the surface's own
  // queries.
  crowd_->getEditableFilter(0)->setIncludeFlags(data_->filter().getIncludeFlags());
  // Light avoidance: many enemies steer at once on a phone.
  dtObstacleAvoidanceParams p = *crowd_->getObstacleAvoidanceParams(0);
  p.velBias = 0.5f;
  p.adaptiveDivs = 5;
  p.adaptiveRings = 2;
  p.adaptiveDepth = 1;
  crowd_->setObstacleAvoidanceParams(0, &p);
  for (NavMeshAgent* a : agents_) Place(a, a->node()->Position() - Up(a->baseOffset_));
}

void NavSystem::Register(NavMeshAgent* a) {
  if (std::find(agents_.begin(), agents_.end(), a) != agents_.end()) return;
  agents_.push_back(a);
  a->system_ = this;
  a->crowdIndex_ = -1;
  // Without a crowd the agent just waits in the list, and RebuildCrowd() places it when a surface
  // arrives.
  if (crowd_) Place(a, a->node()->Position() - Up(a->baseOffset_));
}

void NavSystem::Unregister(NavMeshAgent* a) {
  if (crowd_ && a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
  a->system_ = nullptr;
  std::erase(agents_, a);
}

void NavSystem::PushParams(NavMeshAgent* a) {
  // Cleared even for an agent off the surface, because Place() reads all its settings afresh.
  a->paramsDirty_ = false;
  if (!crowd_ || a->crowdIndex_ < 0) return;
  const dtCrowdAgentParams ap = CrowdParams(a);
  crowd_->updateAgentParameters(a->crowdIndex_, &ap);
}

bool NavSystem::Place(NavMeshAgent* a, const glm::vec3& p, bool keepIfNoSurface) {
  if (!crowd_) return false;
  Node* n = a->node();
  glm::vec3 nearest;
  bool found = data_->FindNearest(p, kPlaceExtents, nearest) != 0;
  // Tested before anything changes, so the agent keeps its slot and its path.
  if (!found && keepIfNoSurface) return false;
  if (a->crowdIndex_ >= 0) crowd_->removeAgent(a->crowdIndex_);
  a->crowdIndex_ = -1;
  // Tried again only when the node moves.
  a->writtenVersion_ = n->TransformVersion();
  if (!found) return false;
  const dtCrowdAgentParams ap = CrowdParams(a);
  int idx = crowd_->addAgent(&nearest.x, &ap);
  if (idx < 0) {
    Log::Warning("Navigation: no room for the agent on " + n->Path());
    return false;
  }
  a->crowdIndex_ = idx;
  a->paramsDirty_ = false;
  n->SetPosition(nearest + Up(a->baseOffset_));
  a->written_ = nearest;
  a->writtenVersion_ = n->TransformVersion();
  // The new slot knows nothing of the earlier path, so a journey still under way is requested
  // again.
  if (a->hasDestination_ && !a->stopped_ && !a->arrived_) RequestMove(a);
  return true;
}

bool NavSystem::RequestMove(NavMeshAgent* a) {
  if (!crowd_ || a->crowdIndex_ < 0 || !a->hasDestination_) return false;
  glm::vec3 target;
  std::uint32_t ref = data_->FindNearest(a->destination_, kNearExtents, target);
  // The wide box is tried only when the close one finds nothing: a goal 10 to the side of the
  // surface is missed by the first and found by the second.
  if (!ref) ref = data_->FindNearest(a->destination_, kFarExtents, target);
  if (!ref) return false;
  if (!crowd_->requestMoveTarget(a->crowdIndex_, ref, &target.x)) return false;
  // Reached only when the crowd accepts the request; a failure leaves requested_ and arrived_ as
  // they were.
  a->requested_ = a->destination_;
  a->arrived_ = false;
  return true;
}

void NavSystem::Halt(NavMeshAgent* a) {
  if (!crowd_ || a->crowdIndex_ < 0) return;
  crowd_->resetMoveTarget(a->crowdIndex_);
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  // Dropping the target alone would let the agent brake at its own acceleration; zero velocities
  // stop it at once.
  dtVset(ag->vel, 0, 0, 0);
  dtVset(ag->dvel, 0, 0, 0);
  dtVset(ag->nvel, 0, 0, 0);
}

void NavSystem::FollowNode(NavMeshAgent* a) {
  Node* n = a->node();
  if (n->TransformVersion() == a->writtenVersion_) return;
  glm::vec3 p = n->Position() - Up(a->baseOffset_);
  if (a->crowdIndex_ < 0 || crowd_->getAgent(a->crowdIndex_)->state == DT_CROWDAGENT_STATE_INVALID) {
    Place(a, p);
    return;
  }
  float d = glm::length(p - a->written_);
  // A push of 0.3 slides and is held by the surface's edges, while a jump of 5 is placed afresh
  // and may cross gaps.
  if (d > kJumpDistance) {
    Place(a, p);
    return;
  }
  // Pushed or nudged: the agent slides along the surface to where the node now is.
  dtCrowdAgent* ag = crowd_->getEditableAgent(a->crowdIndex_);
  if (d > 1e-5f && ag->corridor.movePosition(&p.x, data_->query(), &data_->filter())) {
    dtVcopy(ag->npos, ag->corridor.getPos());
  }
  // This is the crowd's position, which may differ from the node's after a push over an edge;
  // WriteNode() brings the node back after the step.
  a->written_ = glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]);
  a->writtenVersion_ = n->TransformVersion();
}

void NavSystem::WriteNode(NavMeshAgent* a, float dt) {
  if (a->crowdIndex_ < 0) return;
  const dtCrowdAgent* ag = crowd_->getAgent(a->crowdIndex_);
  if (!ag->active || ag->state != DT_CROWDAGENT_STATE_WALKING) return;
  // Until the target is valid the corners do not yet describe the new path, so the remaining
  // distance would mean nothing. The minimum distance lets an agent with a stopping distance of 0
  // arrive too.
  if (a->hasDestination_ && !a->stopped_ && !a->arrived_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID &&
      Remaining(ag) <= std::max(a->stoppingDistance_, kArriveDistance)) {
    crowd_->resetMoveTarget(a->crowdIndex_);
    a->arrived_ = true;
  }
  Node* n = a->node();
  glm::vec3 pos(ag->npos[0], ag->npos[1], ag->npos[2]);
  glm::vec3 want = pos + Up(a->baseOffset_);
  if (glm::length(n->Position() - want) > 1e-6f) n->SetPosition(want);
  if (a->updateRotation_) {
    glm::vec2 v(ag->vel[0], ag->vel[2]);
    // At a crawl the direction of the velocity is mostly noise, so the heading is kept.
    if (glm::length(v) > 0.05f) {
      glm::vec3 f = n->Forward();
      float current = std::atan2(f.x, f.z);
      float target = std::atan2(v.x, v.y);
      // Wraps the turn to the shorter way round: from 170 to -170 degrees is -340, which becomes
      // +20. At 120 degrees per second and dt 0.02, this frame turns 2.4 of them.
      float diff = std::remainder(target - current, 2.0f * glm::pi<float>());
      float step = glm::radians(a->angularSpeed_) * dt;
      diff = std::clamp(diff, -step, step);
      n->SetRotation(glm::angleAxis(current + diff, glm::vec3(0, 1, 0)));
    }
  }
  a->written_ = pos;
  // Read after the writes above, so that they are not taken for an outside move next frame.
  a->writtenVersion_ = n->TransformVersion();
}

void NavSystem::Update(float dt) {
  // Written this way round, the test also turns away a NaN. FollowNode() and WriteNode() rely on
  // it for a crowd that exists.
  if (!crowd_ || !(dt > 0.0f)) return;
  for (NavMeshAgent* a : agents_) FollowNode(a);
  for (NavMeshAgent* a : agents_) {
    if (a->paramsDirty_) PushParams(a);
  }
  crowd_->update(dt, nullptr);
  for (NavMeshAgent* a : agents_) WriteNode(a, dt);
}

IB_PLUGIN(Nav, 20) { engine.AddSystem(std::make_unique<NavSystem>()); }

}  // namespace ib
