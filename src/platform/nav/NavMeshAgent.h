#pragma once
// An agent that walks its node over the baked navigation surface, steering around other
// agents. It moves the node once per frame (after Update); a body on the node follows
// through the physics sync. When something else moves the node (a push, a tween, code), the
// agent takes up the node's new place before it moves on, so agent and body agree on where
// the node stands. A destination it cannot reach takes it to the nearest point it can.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class NavSystem;

class NavMeshAgent : public Component {
  IB_COMPONENT(NavMeshAgent)
 public:
  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // Walks to the point (or as near as the surface allows); false when the agent is not on
  // the surface or no surface is near the point. A stopped agent keeps standing (it walks
  // there once resumed).
  bool SetDestination(const glm::vec3& target);
  // The point it was last sent to.
  const glm::vec3& destination() const { return destination_; }
  bool isStopped() const { return stopped_; }
  // Stops where it is at once (true), or walks on to its destination again (false).
  void SetIsStopped(bool stopped);
  // Forgets the destination and stands still; this also lifts a stop, so the next
  // destination is walked to at once (a knocked-back enemy chases again).
  void ResetPath();
  // Puts the agent (and its node) on the surface at the point nearest to p; false when no
  // surface is near.
  bool Warp(const glm::vec3& p);

  // True while the agent stands on a baked surface.
  bool isOnNavMesh() const;
  // True while it has a destination it is walking to or has reached.
  bool hasPath() const;
  // True while its path is still being worked out.
  bool pathPending() const;
  // The walking distance left to the end of its path; 0 without a path.
  float remainingDistance() const;
  // Its velocity after the last frame.
  glm::vec3 velocity() const;

  float speed() const { return speed_; }
  void SetSpeed(float metresPerSecond);
  float acceleration() const { return acceleration_; }
  void SetAcceleration(float metresPerSecond2);
  float angularSpeed() const { return angularSpeed_; }
  // Degrees per second it turns toward where it walks.
  void SetAngularSpeed(float degreesPerSecond);
  float stoppingDistance() const { return stoppingDistance_; }
  // Stops this far from the end of its path.
  void SetStoppingDistance(float metres);
  bool updateRotation() const { return updateRotation_; }
  // Turns the node toward where it walks (true) or leaves its rotation alone.
  void SetUpdateRotation(bool on);
  float radius() const { return radius_; }
  void SetRadius(float metres);
  float height() const { return height_; }
  void SetHeight(float metres);
  // How far above the surface the node's origin stands.
  float baseOffset() const { return baseOffset_; }
  void SetBaseOffset(float metres);

 private:
  friend class NavSystem;
  NavSystem* system_ = nullptr;
  int crowdIndex_ = -1;
  bool hasDestination_ = false;
  bool arrived_ = false;
  bool stopped_ = false;
  bool paramsDirty_ = false;
  glm::vec3 destination_{0.0f};
  glm::vec3 requested_{0.0f};       // the destination last handed to the crowd
  glm::vec3 written_{0.0f};         // where the agent last put the node (on the surface)
  unsigned long long writtenVersion_ = ~0ull;  // the node's version right after that

  float speed_ = 3.5f;
  float acceleration_ = 8.0f;
  float angularSpeed_ = 120.0f;
  float stoppingDistance_ = 0.0f;
  bool updateRotation_ = true;
  float radius_ = 0.5f;
  float height_ = 2.0f;
  float baseOffset_ = 0.0f;
};

}  // namespace ib
