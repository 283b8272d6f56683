#pragma once
// Questions asked of the physics world: rays, sphere sweeps and overlaps, filtered by layer
// masks (bit n = layer n), plus the world's gravity and the layer collision matrix. The
// world is brought up to date with the nodes before each question, so a node moved this
// frame is found where it now stands. Same world, same question: same answer.

#include <limits>
#include <vector>

#include <glm/glm.hpp>

namespace ib {

class Collider;
class Rigidbody;
class Node;

// Whether a question sees trigger volumes.
enum class QueryTriggerInteraction {
  USE_GLOBAL = 0,  // as Physics::queriesHitTriggers says
  IGNORE = 1,
  COLLIDE = 2,
};

struct RaycastHit {
  glm::vec3 point{0.0f};
  glm::vec3 normal{0.0f};
  float distance = 0.0f;
  Collider* collider = nullptr;
  Rigidbody* rigidbody = nullptr;  // the body of the shape hit (null when static)
  // The node of the shape hit.
  Node* node() const;
};

class Physics {
 public:
  static constexpr unsigned kAllLayers = ~0u;
  // Every layer but "Ignore Raycast" (layer 2).
  static constexpr unsigned kDefaultRaycastLayers = ~(1u << 2);
  static constexpr float kInfinity = std::numeric_limits<float>::infinity();

  // The world's gravity (content/physics.json sets it at start; -9.81 up by default).
  static inline glm::vec3 gravity{0.0f, -9.81f, 0.0f};
  // Whether questions with USE_GLOBAL see trigger volumes.
  static inline bool queriesHitTriggers = true;

  // The first shape along the ray (direction need not be unit length); false when none.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit,
                      float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
  // Whether any shape lies along the ray.
  static bool Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance = kInfinity,
                      unsigned layerMask = kDefaultRaycastLayers,
                      QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
  // Every shape along the ray, nearest first (one hit per shape).
  static std::vector<RaycastHit> RaycastAll(const glm::vec3& origin, const glm::vec3& direction,
                                            float maxDistance = kInfinity,
                                            unsigned layerMask = kDefaultRaycastLayers,
                                            QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
  // Sweeps a sphere along the ray; the first shape it touches. A shape the sphere already
  // overlaps at the start is reported at distance 0.
  static bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance = kInfinity, unsigned layerMask = kDefaultRaycastLayers,
                         QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
  // Every shape the swept sphere touches, nearest first.
  static std::vector<RaycastHit> SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance = kInfinity,
                                               unsigned layerMask = kDefaultRaycastLayers,
                                               QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);
  // Every shape that overlaps the sphere, in the order they entered the world.
  static std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius,
                                              unsigned layerMask = kAllLayers,
                                              QueryTriggerInteraction triggers = QueryTriggerInteraction::USE_GLOBAL);

  // Switches collisions between two layers off (or on again) for the running world.
  static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
  // Whether shapes on the two layers touch.
  static bool LayersCollide(int layerA, int layerB);
  // Brings the physics world up to date with nodes moved since the last step.
  static void SyncTransforms();
};

}  // namespace ib
