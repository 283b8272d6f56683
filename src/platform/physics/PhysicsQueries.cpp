// Questions to the world: rays, sphere sweeps, overlaps and a shape's bounds, each asked of a
// world brought up to date with the nodes first.

#include <algorithm>
#include <cmath>

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib::physics_detail {
namespace {

bool Finite(const glm::vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

// The first, coarse test, made per Bullet object. A body's layerBits is the union of its shapes'
// layers, so with shapes on layers 0 and 2 it holds 5, and a mask of 4 lets the whole body
// through. SkipEntry then judges the single shape that was hit. A body with no usable shape has no
// bits and is skipped here.
bool SkipForQuery(const ObjectInfo* info, unsigned mask, bool triggers) {
  if (!info) return true;
  if (!(info->layerBits & mask)) return true;
  return info->trigger && !triggers;
}

// The exact test, made per collider once a hit is known. The shift needs a layer from 0 to 31.
bool SkipEntry(const ColliderEntry* e, unsigned mask, bool triggers) {
  if (!e || !e->collider) return true;
  if (!((mask >> e->layer) & 1u)) return true;
  return e->trigger && !triggers;
}

RaycastHit MakeHit(ColliderEntry* e, const btVector3& point, const btVector3& normal, float distance) {
  RaycastHit h;
  h.point = ToGlm(point);
  h.normal = ToGlm(normal);
  h.distance = distance;
  h.collider = e->collider;
  // A shape that belongs to no body reports a null rigidbody, so callers must expect that.
  h.rigidbody = e->owner ? e->owner->rigidbody : nullptr;
  return h;
}

// Keeps the nearest hit of each collider, in order of distance (then registration).
void SortHits(std::vector<std::pair<std::uint64_t, RaycastHit>>& hits, std::vector<RaycastHit>& out) {
  std::stable_sort(hits.begin(), hits.end(), [](auto& x, auto& y) {
    // Equal distances fall back to the registration serial, which keeps the order the same from
    // run to run.
    return x.second.distance != y.second.distance ? x.second.distance < y.second.distance : x.first < y.first;
  });
  std::vector<std::uint64_t> seen;
  for (auto& [serial, h] : hits) {
    // The list is sorted by now, so the first hit seen for a serial is its nearest. Hits (7, 2.0),
    // (3, 1.5) and (7, 1.0) come out as 7 at 1.0, then 3 at 1.5.
    if (std::find(seen.begin(), seen.end(), serial) != seen.end()) continue;
    seen.push_back(serial);
    out.push_back(h);
  }
}

struct RayCollector : btCollisionWorld::RayResultCallback {
  unsigned mask;
  bool triggers;
  bool all;
  btVector3 from, to;
  float length;
  std::vector<std::pair<std::uint64_t, RaycastHit>> hits;

  RayCollector(unsigned m, bool t, bool a, const btVector3& f, const btVector3& e, float len)
      : mask(m), triggers(t), all(a), from(f), to(e), length(len) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return !SkipForQuery(static_cast<const ObjectInfo*>(o->getUserPointer()), mask, triggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet passes the child's index in the triangle field. A plain convex shape
    // comes with no shape info, which becomes -1.
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_collisionObject, index);
    // Returning the fraction unchanged rejects the hit without shortening the ray, so shapes
    // behind a skipped one can still be found.
    if (SkipEntry(e, mask, triggers)) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    btVector3 point = from.lerp(to, r.m_hitFraction);
    // In nearest mode each closer hit replaces the last and shortens the ray, so hits holds one
    // item at most. In all mode the fraction stays at its start value and nothing gets cut off.
    if (!all) {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      hits.clear();
    }
    m_collisionObject = r.m_collisionObject;
    // The fraction runs over the whole ray, so 0.4 of a 25 unit reach is a distance of 10.
    hits.emplace_back(e->serial, MakeHit(e, point, normal, r.m_hitFraction * length));
    return m_closestHitFraction;
  }
};

struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  unsigned mask;
  bool triggers;
  bool all;
  float length;
  const std::vector<ColliderEntry*>* skip;
  std::vector<std::pair<std::uint64_t, RaycastHit>> hits;

  SweepCollector(unsigned m, bool t, bool a, float len, const std::vector<ColliderEntry*>* s)
      : mask(m), triggers(t), all(a), length(len), skip(s) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    return !SkipForQuery(static_cast<const ObjectInfo*>(o->getUserPointer()), mask, triggers);
  }

  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int index = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    ColliderEntry* e = EntryOf(r.m_hitCollisionObject, index);
    if (SkipEntry(e, mask, triggers)) return m_closestHitFraction;
    // Only the overlapped collider is dropped, not its whole body, so another shape of the same
    // body can still be hit.
    if (std::find(skip->begin(), skip->end(), e) != skip->end()) return m_closestHitFraction;
    btVector3 normal = normalInWorldSpace
                           ? r.m_hitNormalLocal
                           : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    if (!all) {
      if (r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
      m_closestHitFraction = r.m_hitFraction;
      hits.clear();
    }
    hits.emplace_back(e->serial, MakeHit(e, r.m_hitPointLocal, normal.normalized(), r.m_hitFraction * length));
    return m_closestHitFraction;
  }
};

struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  unsigned mask;
  bool triggers;
  const btCollisionObject* probe;
  std::vector<ColliderEntry*> found;

  OverlapCollector(unsigned m, bool t, const btCollisionObject* p) : mask(m), triggers(t), probe(p) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o == probe) return false;
    return !SkipForQuery(static_cast<const ObjectInfo*>(o->getUserPointer()), mask, triggers);
  }

  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int index0,
                           const btCollisionObjectWrapper* w1, int, int index1) override {
    // Bullet also reports pairs that are close but still apart, with a positive distance. Zero, an
    // exact touch, counts as an overlap.
    if (cp.getDistance() > 0.0f) return 0;
    // The probe may come as either side of the pair, so the other side is picked by comparing
    // objects.
    bool firstIsProbe = w0->getCollisionObject() == probe;
    const btCollisionObjectWrapper* w = firstIsProbe ? w1 : w0;
    int index = firstIsProbe ? index1 : index0;
    // Shapes made by BuildShape carry their entry as user pointer, which names the exact child of
    // a compound. Where the reported shape has none, the object and index are used instead.
    auto* e = static_cast<ColliderEntry*>(w->getCollisionShape()->getUserPointer());
    if (!e) e = EntryOf(w->getCollisionObject(), index);
    if (SkipEntry(e, mask, triggers)) return 0;
    // One collider can give several contact points, but is listed once.
    if (std::find(found.begin(), found.end(), e) == found.end()) found.push_back(e);
    return 0;
  }
};

}  // namespace

bool World::Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, unsigned mask, bool triggers,
                    std::vector<RaycastHit>* all, RaycastHit* first) {
  float len = glm::length(dir);
  // Written as negated comparisons so that NaN fails too. An infinite maxDistance passes and is
  // cut to the reach below.
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) || !Finite(origin)) return false;
  SyncForQuery();
  // An endless ray reaches 10 km, far past any level.
  float reach = std::min(maxDistance, 10000.0f);
  // Dividing by the length means dir need not be a unit vector: (0, 0, 2) with a reach of 50 ends
  // 50 units along z, not 100.
  btVector3 from = ToBt(origin), to = ToBt(origin + dir / len * reach);
  RayCollector cb(mask, triggers, all != nullptr, from, to, reach);
  world_->rayTest(from, to, cb);
  if (cb.hits.empty()) return false;
  // When both outputs are given, the list wins and first is left alone. Hits are appended, so
  // whatever the list already held stays in front.
  if (all) {
    SortHits(cb.hits, *all);
  } else if (first) {
    *first = cb.hits.front().second;
  }
  return true;
}

bool World::SphereCast(const glm::vec3& origin, float radius, const glm::vec3& dir, float maxDistance, unsigned mask,
                       bool triggers, std::vector<RaycastHit>* all, RaycastHit* first) {
  float len = glm::length(dir);
  if (!(len > 0.0f) || !std::isfinite(len) || !(maxDistance > 0.0f) || !(radius > 0.0f) ||
      !std::isfinite(radius) || !Finite(origin)) {
    return false;
  }
  SyncForQuery();
  float reach = std::min(maxDistance, 10000.0f);
  // Shapes the sphere already overlaps where it starts are not hits of the sweep.
  std::vector<ColliderEntry*> skip = Overlapping(origin, radius, mask, triggers);
  btSphereShape sphere(radius);
  btTransform from(btQuaternion::getIdentity(), ToBt(origin));
  btTransform to(btQuaternion::getIdentity(), ToBt(origin + dir / len * reach));
  SweepCollector cb(mask, triggers, all != nullptr, reach, &skip);
  world_->convexSweepTest(&sphere, from, to, cb);
  if (cb.hits.empty()) return false;
  if (all) {
    SortHits(cb.hits, *all);
  } else if (first) {
    *first = cb.hits.front().second;
  }
  return true;
}

std::vector<Collider*> World::OverlapSphere(const glm::vec3& center, float radius, unsigned mask, bool triggers) {
  std::vector<Collider*> out;
  if (!(radius > 0.0f) || !std::isfinite(radius) || !Finite(center)) return out;
  SyncForQuery();
  // Entries arrive in registration order, not by distance from the centre.
  for (ColliderEntry* e : Overlapping(center, radius, mask, triggers)) out.push_back(e->collider);
  return out;
}

// Works on the world as it stands, so the caller must sync first. The probe is a temporary object
// that is never added to the world; the sphere is declared before it and so outlives it.
std::vector<ColliderEntry*> World::Overlapping(const glm::vec3& center, float radius, unsigned mask, bool triggers) {
  btSphereShape sphere(radius);
  btCollisionObject probe;
  probe.setCollisionShape(&sphere);
  probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), ToBt(center)));
  OverlapCollector cb(mask, triggers, &probe);
  world_->contactTest(&probe, cb);
  std::stable_sort(cb.found.begin(), cb.found.end(),
                   [](const ColliderEntry* x, const ColliderEntry* y) { return x->serial < y->serial; });
  return cb.found;
}

BoundingBox World::ColliderBounds(ColliderEntry* e) {
  SyncForQuery();
  if (!e->collider) return {};
  // The fallback is a box of zero size at the node's position, used when the shape failed to build
  // or has no place in the world yet.
  BoundingBox b(e->collider->node()->Position(), glm::vec3(0.0f));
  if (!e->built.shape) return b;
  btVector3 lo, hi;
  // Triggers and loose shapes have an object of their own with a world pose. A solid on a body has
  // only a pose relative to it: a body at (5, 0, 0) with a local offset of (0, 1, 0) gives bounds
  // around (5, 1, 0).
  if (e->object) {
    e->built.shape->getAabb(e->object->getWorldTransform(), lo, hi);
  } else if (e->owner) {
    e->built.shape->getAabb(e->owner->body->getWorldTransform() * e->local, lo, hi);
  } else {
    return b;
  }
  return BoundingBox::FromMinMax(ToGlm(lo), ToGlm(hi));
}

}  // namespace ib::physics_detail
