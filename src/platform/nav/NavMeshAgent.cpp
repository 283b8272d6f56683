/*
 * Keeps an agent's settings and destination and passes requests to the NavSystem, whose crowd does
 * the walking. OnEnable registers the component with the current system; queries read the crowd's
 * agent at crowdIndex_ only after isOnNavMesh has confirmed it. Setters for speed, acceleration,
 * radius and height mark paramsDirty_ instead of touching the crowd themselves.
 */
#include "platform/nav/NavMeshAgent.h"

#include <algorithm>

#include <DetourCommon.h>
#include <DetourCrowd.h>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/nav/NavSystem.h"

namespace ib {

IB_REGISTER_COMPONENT(NavMeshAgent);

namespace {
// A destination that moved less than this since it was last handed out keeps its path.
constexpr float kRetargetDistance = 0.25f;
}  // namespace

void NavMeshAgent::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("speed", speed_);
  v.Field("acceleration", acceleration_);
  v.Field("angularSpeed", angularSpeed_);
  v.Field("stoppingDistance", stoppingDistance_);
  v.Field("updateRotation", updateRotation_);
  v.Field("radius", radius_);
  v.Field("height", height_);
  v.Field("baseOffset", baseOffset_);
}

void NavMeshAgent::OnEnable() {
  // A component that is enabled again starts without its earlier destination or stop.
  hasDestination_ = arrived_ = stopped_ = false;
  if (NavSystem* s = NavSystem::Current()) s->Register(this);
}

void NavMeshAgent::OnDisable() {
  if (system_) system_->Unregister(this);
  hasDestination_ = arrived_ = stopped_ = false;
}

bool NavMeshAgent::isOnNavMesh() const {
  if (!system_ || crowdIndex_ < 0 || !system_->crowd()) return false;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  // An active agent can also be in an invalid state or crossing an off-mesh link; neither counts
  // here.
  return ag && ag->active && ag->state == DT_CROWDAGENT_STATE_WALKING;
}

bool NavMeshAgent::SetDestination(const glm::vec3& target) {
  if (!isOnNavMesh()) return false;
  // Read before the flag is set below, because requested_ means something only if there was an
  // earlier destination.
  bool had = hasDestination_;
  destination_ = target;
  hasDestination_ = true;
  if (stopped_) return true;  // walks there once resumed
  // A goal that moved only a little (a target walking about) keeps the path being walked.
  if (had && glm::length(target - requested_) <= kRetargetDistance) return true;
  return system_->RequestMove(this);
}

void NavMeshAgent::SetIsStopped(bool stopped) {
  // Repeating the same value must not send a new request.
  if (stopped == stopped_) return;
  stopped_ = stopped;
  if (!system_) return;
  if (stopped) {
    system_->Halt(this);
  } else if (hasDestination_ && !arrived_) {
    system_->RequestMove(this);
  }
}

void NavMeshAgent::ResetPath() {
  hasDestination_ = false;
  arrived_ = false;
  stopped_ = false;
  if (system_) system_->Halt(this);
}

bool NavMeshAgent::Warp(const glm::vec3& p) {
  if (!system_) return false;
  return system_->Place(this, p, true);
}

bool NavMeshAgent::hasPath() const {
  if (!isOnNavMesh() || !hasDestination_) return false;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  // A stopped or arrived agent keeps its path whatever the crowd says of its target.
  return arrived_ || stopped_ || ag->targetState == DT_CROWDAGENT_TARGET_VALID || pathPending();
}

bool NavMeshAgent::pathPending() const {
  if (!isOnNavMesh() || !hasDestination_) return false;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  return ag->targetState == DT_CROWDAGENT_TARGET_REQUESTING ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         ag->targetState == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

float NavMeshAgent::remainingDistance() const {
  if (!isOnNavMesh() || !hasDestination_) return 0.0f;
  const dtCrowdAgent* ag = system_->crowd()->getAgent(crowdIndex_);
  // No route is known yet, so the straight line to the destination stands in for it.
  if (pathPending()) return glm::length(destination_ - glm::vec3(ag->npos[0], ag->npos[1], ag->npos[2]));
  const float* pos = ag->npos;
  if (arrived_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID) return dtVdist(pos, ag->corridor.getTarget());
  // Adds up the legs from the agent through the corners: from (0,0,0) by (3,0,0) to (3,0,4) gives
  // 3 + 4 = 7.
  float d = 0.0f;
  const float* last = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    d += dtVdist(last, &ag->cornerVerts[i * 3]);
    last = &ag->cornerVerts[i * 3];
  }
  // The crowd keeps only the next few corners. Unless the last one is flagged as the path's end,
  // the rest is added as a straight line, so a long winding path reads short. The test for zero
  // corners comes first to keep the index from being -1.
  if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) {
    d += dtVdist(last, ag->corridor.getTarget());
  }
  return d;
}

glm::vec3 NavMeshAgent::velocity() const {
  if (!isOnNavMesh()) return glm::vec3(0.0f);
  const float* v = system_->crowd()->getAgent(crowdIndex_)->vel;
  return glm::vec3(v[0], v[1], v[2]);
}

void NavMeshAgent::SetSpeed(float v) {
  speed_ = std::max(v, 0.0f);
  paramsDirty_ = true;
}
void NavMeshAgent::SetAcceleration(float v) {
  acceleration_ = std::max(v, 0.0f);
  paramsDirty_ = true;
}
void NavMeshAgent::SetAngularSpeed(float v) { angularSpeed_ = std::max(v, 0.0f); }
void NavMeshAgent::SetStoppingDistance(float v) { stoppingDistance_ = std::max(v, 0.0f); }
void NavMeshAgent::SetUpdateRotation(bool on) { updateRotation_ = on; }
void NavMeshAgent::SetRadius(float v) {
  // Radius and height keep a small positive minimum, so the agent never has zero size.
  radius_ = std::max(v, 0.01f);
  paramsDirty_ = true;
}
void NavMeshAgent::SetHeight(float v) {
  height_ = std::max(v, 0.01f);
  paramsDirty_ = true;
}
void NavMeshAgent::SetBaseOffset(float v) { baseOffset_ = v; }

}  // namespace ib
