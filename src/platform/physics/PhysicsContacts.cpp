// Contacts: this step's touching pairs against the last step's, and the enter, stay and exit
// events they raise, delivered to the components of both sides.

#include <algorithm>
#include <span>

#include "platform/core/Node.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

namespace ib::physics_detail {
namespace {

// Contact points farther apart than this do not count as touching (Bullet keeps points a
// little beyond contact so that resting contacts stay steady).
constexpr float kTouchDistance = 0.01f;

}  // namespace

// The child index counts only for a compound shape. For a single shape it is ignored, since Bullet
// may put something else there, such as -1 or a triangle number. Null means that no collider can
// be named.
ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex) {
  if (!object) return nullptr;
  const btCollisionShape* s = object->getCollisionShape();
  if (!s) return nullptr;
  if (s->isCompound()) {
    auto* c = static_cast<const btCompoundShape*>(s);
    if (childIndex < 0 || childIndex >= c->getNumChildShapes()) return nullptr;
    s = c->getChildShape(childIndex);
  }
  return static_cast<ColliderEntry*>(s->getUserPointer());
}

// Builds this step's pair list in three passes: collect the touching points, sort and merge by
// key, then compare with previous_. The comparison needs previous_ to be sorted by key as well.
void World::CollectPairs() {
  current_.clear();
  points_.clear();
  merged_.clear();
  events_.clear();
  int manifolds = dispatcher_->getNumManifolds();
  for (int i = 0; i < manifolds; ++i) {
    btPersistentManifold* m = dispatcher_->getManifoldByIndexInternal(i);
    int np = m->getNumContacts();
    if (np == 0) continue;
    const btCollisionObject* o0 = m->getBody0();
    const btCollisionObject* o1 = m->getBody1();
    int open = -1;
    for (int j = 0; j < np; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      if (pt.getDistance() > kTouchDistance) continue;
      ColliderEntry* e0 = EntryOf(o0, pt.m_index0);
      ColliderEntry* e1 = EntryOf(o1, pt.m_index1);
      if (!Alive(e0) || !Alive(e1) || e0 == e1) continue;
      // Bullet may report the two objects in either order, so the lower serial always becomes a.
      // Serials 9 and 4 give the key (4, 9) with swapped set, and the pair matches itself from
      // step to step.
      bool swapped = e0->serial > e1->serial;
      ColliderEntry* a = swapped ? e1 : e0;
      ColliderEntry* b = swapped ? e0 : e1;
      PairKey key{a->serial, b->serial};
      // A compound's manifold can mix children, so a new run starts whenever the key changes. Only
      // the last run grows, which keeps each run's points side by side in points_.
      if (open < 0 || !(current_[open].key == key)) {
        Pair p;
        p.key = key;
        p.a = a;
        p.b = b;
        p.trigger = a->trigger || b->trigger;
        p.first = static_cast<std::uint32_t>(points_.size());
        current_.push_back(p);
        open = static_cast<int>(current_.size()) - 1;
      }
      RawContact rc;
      rc.point = ToGlm((pt.getPositionWorldOnA() + pt.getPositionWorldOnB()) * 0.5f);
      // Bullet's normal points from the manifold's second object toward its first.
      rc.normal = ToGlm(swapped ? -pt.m_normalWorldOnB : pt.m_normalWorldOnB);
      rc.separation = pt.getDistance();
      rc.impulse = pt.getAppliedImpulse();
      points_.push_back(rc);
      current_[open].count++;
    }
  }
  // Equal keys become neighbours, and the stable order keeps their points in the order they were
  // collected.
  std::stable_sort(current_.begin(), current_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  // One pair may come from several manifolds: gather its points in one run.
  std::size_t w = 0;
  for (std::size_t r = 0; r < current_.size();) {
    std::size_t end = r + 1;
    while (end < current_.size() && current_[end].key == current_[r].key) ++end;
    Pair p = current_[r];
    // Runs of 2 and 3 points with the same key become one range of 5 in merged_. A pair with a
    // single run keeps its range in points_.
    if (end - r > 1) {
      p.buffer = 1;
      p.first = static_cast<std::uint32_t>(merged_.size());
      p.count = 0;
      for (std::size_t k = r; k < end; ++k) {
        const Pair& q = current_[k];
        merged_.insert(merged_.end(), points_.begin() + q.first, points_.begin() + q.first + q.count);
        p.count += q.count;
      }
    }
    // w never passes r, so writing back in place overwrites only entries already read.
    current_[w++] = p;
    r = end;
  }
  current_.resize(w);
  // This step's pairs against the last step's: enter, stay, exit.
  std::size_t i = 0, j = 0;
  // Walks both sorted lists together. With previous (1,2), (1,5) and current (1,5), (2,3) it
  // raises EXIT for (1,2), STAY for (1,5) and ENTER for (2,3).
  while (i < previous_.size() || j < current_.size()) {
    if (j == current_.size() || (i < previous_.size() && previous_[i].key < current_[j].key)) {
      Pair gone = previous_[i++];
      // Its range refers to last step's points, which were cleared above, so an exit carries no
      // contacts.
      gone.count = 0;
      events_.push_back({EventType::EXIT, gone});
    } else if (i == previous_.size() || current_[j].key < previous_[i].key) {
      events_.push_back({EventType::ENTER, current_[j++]});
    } else {
      events_.push_back({EventType::STAY, current_[j++]});
      ++i;
    }
  }
}

// Calls the components on the collider's node first, then those on its body's node. A callback may
// remove either collider, so both are checked again before each call.
template <class F>
static void DeliverTo(ColliderEntry* self, ColliderEntry* other, F&& call) {
  auto alive = [&] { return self->collider && other->collider; };
  for (int pass = 0; pass < 2; ++pass) {
    if (!alive()) return;
    Node* n = self->collider->node();
    if (pass == 1) {
      // The body's node hears about its shapes' contacts too (once, when it is another node).
      Node* bodyNode = self->owner && self->owner->rigidbody ? self->owner->rigidbody->node() : nullptr;
      if (!bodyNode || bodyNode == n) return;
      n = bodyNode;
    }
    // The size is read again each round, because a callback may change the component list.
    for (std::size_t i = 0; i < n->Components().size(); ++i) {
      if (!alive()) return;
      // Ends this node's pass only; the body's node still gets its turn.
      if (n->IsDestroyed() || !n->activeInHierarchy()) break;
      Component* c = n->Components()[i].get();
      if (!c->isActiveAndEnabled()) continue;
      call(c);
    }
  }
}

void World::DeliverTrigger(EventType type, ColliderEntry* self, ColliderEntry* other) {
  DeliverTo(self, other, [&](Component* c) {
    switch (type) {
      case EventType::ENTER:
        c->OnTriggerEnter(other->collider);
        break;
      case EventType::STAY:
        c->OnTriggerStay(other->collider);
        break;
      case EventType::EXIT:
        c->OnTriggerExit(other->collider);
        break;
    }
  });
}

void World::DeliverCollision(EventType type, const Pair& p, bool selfIsA) {
  ColliderEntry* self = selfIsA ? p.a : p.b;
  ColliderEntry* other = selfIsA ? p.b : p.a;
  const std::vector<RawContact>& buf = p.buffer == 0 ? points_ : merged_;
  std::span<const RawContact> raw;
  if (p.count > 0) raw = std::span<const RawContact>(buf.data() + p.first, p.count);
  glm::vec3 impulse(0.0f);
  // Normals are stored as seen from a, so the sum is the push on a. Two points with normal (0, 1,
  // 0) and impulses 2 and 3 give a (0, 5, 0) and b (0, -5, 0).
  for (const RawContact& rc : raw) impulse += rc.normal * rc.impulse;
  if (!selfIsA) impulse = -impulse;
  Collision col;
  DeliverTo(self, other, [&](Component* c) {
    // Filled for every receiver: an earlier one may have changed what the other side has.
    col.collider = other->collider;
    col.rigidbody = other->owner ? other->owner->rigidbody : nullptr;
    col.node = other->collider->node();
    col.thisCollider = self->collider;
    btVector3 vs = self->owner && self->owner->rigidbody ? self->owner->preLinear : btVector3(0, 0, 0);
    btVector3 vo = other->owner && other->owner->rigidbody ? other->owner->preLinear : btVector3(0, 0, 0);
    // Other minus self, with a side that has no body counted as still. Falling at (0, -4, 0) onto
    // a static floor, the faller is told (0, 4, 0).
    col.relativeVelocity = ToGlm(vo - vs);
    col.impulse = impulse;
    col.Set(raw, !selfIsA);
    switch (type) {
      case EventType::ENTER:
        c->OnCollisionEnter(col);
        break;
      case EventType::STAY:
        c->OnCollisionStay(col);
        break;
      case EventType::EXIT:
        c->OnCollisionExit(col);
        break;
    }
  });
}

void World::Dispatch() {
  // While this is set Tidy does not sync, so a query made from a callback cannot start a sync
  // through it while the events still point at the entries.
  dispatching_ = true;
  for (const Event& ev : events_) {
    const Pair& p = ev.pair;
    if (!Alive(p.a) || !Alive(p.b)) continue;
    if (p.trigger) {
      DeliverTrigger(ev.type, p.a, p.b);
      // The first side's callbacks may have removed a collider, in which case the second side
      // hears nothing.
      if (Alive(p.a) && Alive(p.b)) DeliverTrigger(ev.type, p.b, p.a);
    } else {
      DeliverCollision(ev.type, p, true);
      if (Alive(p.a) && Alive(p.b)) DeliverCollision(ev.type, p, false);
    }
  }
  dispatching_ = false;
}

}  // namespace ib::physics_detail
