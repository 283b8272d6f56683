/*
 * Passes static queries on to the world of the current PhysicsSystem. Each call looks the world up
 * afresh and keeps no pointer to it, so calls made while no system exists still return a plain
 * answer: no hit, an empty list, or layers that collide. The trigger setting is reduced to a yes
 * or no here, before the world does the search. Single and list queries share the same world
 * methods and differ in which output pointer they fill.
 */
#include "platform/physics/Physics.h"

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/PhysicsSystem.h"

namespace ib {

namespace {
physics_detail::World* CurrentWorld() {
  PhysicsSystem* s = PhysicsSystem::Current();
  return s ? &s->world() : nullptr;
}

// USE_GLOBAL reads queriesHitTriggers at the time of the call, so changing it affects the next
// query. IGNORE gives false and COLLIDE gives true whatever the global says.
bool SeesTriggers(QueryTriggerInteraction q) {
  return q == QueryTriggerInteraction::COLLIDE ||
         (q == QueryTriggerInteraction::USE_GLOBAL && Physics::queriesHitTriggers);
}
}  // namespace

Node* RaycastHit::node() const { return collider ? collider->node() : nullptr; }

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, RaycastHit& hit, float maxDistance,
                      unsigned layerMask, QueryTriggerInteraction triggers) {
  auto* w = CurrentWorld();
  if (!w) return false;
  // The world fills a local hit, so the caller's hit keeps its old contents when nothing is found.
  RaycastHit h;
  if (!w->Raycast(origin, direction, maxDistance, layerMask, SeesTriggers(triggers), nullptr, &h)) return false;
  hit = h;
  return true;
}

bool Physics::Raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, unsigned layerMask,
                      QueryTriggerInteraction triggers) {
  RaycastHit ignored;
  // Passing a RaycastHit selects the overload above, so both forms give the same yes or no.
  return Raycast(origin, direction, ignored, maxDistance, layerMask, triggers);
}

std::vector<RaycastHit> Physics::RaycastAll(const glm::vec3& origin, const glm::vec3& direction, float maxDistance,
                                            unsigned layerMask, QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  // The list pointer is set and the single hit is null, the reverse of Raycast.
  if (auto* w = CurrentWorld()) w->Raycast(origin, direction, maxDistance, layerMask, SeesTriggers(triggers), &out, nullptr);
  return out;
}

bool Physics::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& direction, RaycastHit& hit,
                         float maxDistance, unsigned layerMask, QueryTriggerInteraction triggers) {
  auto* w = CurrentWorld();
  if (!w) return false;
  RaycastHit h;
  if (!w->SphereCast(origin, radius, direction, maxDistance, layerMask, SeesTriggers(triggers), nullptr, &h)) {
    return false;
  }
  hit = h;
  return true;
}

std::vector<RaycastHit> Physics::SphereCastAll(const glm::vec3& origin, float radius, const glm::vec3& direction,
                                               float maxDistance, unsigned layerMask,
                                               QueryTriggerInteraction triggers) {
  std::vector<RaycastHit> out;
  if (auto* w = CurrentWorld()) {
    w->SphereCast(origin, radius, direction, maxDistance, layerMask, SeesTriggers(triggers), &out, nullptr);
  }
  return out;
}

std::vector<Collider*> Physics::OverlapSphere(const glm::vec3& center, float radius, unsigned layerMask,
                                              QueryTriggerInteraction triggers) {
  auto* w = CurrentWorld();
  if (!w) return {};
  return w->OverlapSphere(center, radius, layerMask, SeesTriggers(triggers));
}

void Physics::IgnoreLayerCollision(int layerA, int layerB, bool ignore) {
  // The sense flips here: ignore = true is stored as collide = false. Without a world the call has
  // no effect and is not remembered.
  if (auto* w = CurrentWorld()) w->SetLayerCollision(layerA, layerB, !ignore);
}

bool Physics::LayersCollide(int layerA, int layerB) {
  auto* w = CurrentWorld();
  // With no world the answer is true, matching a matrix in which nothing has been switched off.
  return w ? w->matrix().Collides(layerA, layerB) : true;
}

void Physics::SyncTransforms() {
  if (auto* w = CurrentWorld()) w->SyncForQuery();
}

}  // namespace ib
