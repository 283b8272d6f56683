// The world's bookkeeping: components entering and leaving it, body settings, where each
// shape belongs, bringing Bullet up to date with the nodes, and the step itself.

#include <algorithm>
#include <climits>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsInternal.h"
#include "platform/physics/Rigidbody.h"

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>

namespace ib::physics_detail {
namespace {

// A kinematic body whose node jumps farther than this in one step is teleported instead of
// swept, so it does not fling everything near its old place.
constexpr float kKinematicTeleport = 5.0f;
// Shapes never get smaller than this (a node tweened from scale 0 still has a shape).
constexpr float kMinExtent = 1e-4f;

int g_worlds = 0;

// Mirrored scales lose their sign and zeros are lifted, so (-2, 0, 1) becomes (2, 0.0001, 1).
glm::vec3 PositiveScale(const glm::vec3& s) { return glm::max(glm::abs(s), glm::vec3(kMinExtent)); }

// The tolerance is absolute and per axis, so rounding noise in a node's scale does not cause a
// shape to be rebuilt.
bool SameVec(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = glm::abs(a - b);
  return d.x <= 1e-6f && d.y <= 1e-6f && d.z <= 1e-6f;
}

bool SameTransform(const btTransform& a, const btTransform& b) {
  // Squared length against a squared limit: this allows a distance of 1e-6.
  if ((a.getOrigin() - b.getOrigin()).length2() > 1e-12f) return false;
  btQuaternion qa = a.getRotation(), qb = b.getRotation();
  // A quaternion and its negative are the same rotation, so a dot product of -1 must count as
  // equal as well as 1.
  return std::abs(std::abs(qa.dot(qb)) - 1.0f) <= 1e-7f;
}

bool IsIdentity(const btTransform& t) { return SameTransform(t, btTransform::getIdentity()); }

// Bullet transforms hold no scale here; scale goes into the shapes when they are built.
btTransform NodePose(const Node* n) {
  return btTransform(ToBt(n->Rotation()), ToBt(n->Position()));
}

// Bullet slows velocities by (1 - damping)^dt each step; the game's drag slows them by
// 1 / (1 + drag * dt). This finds the damping that matches at the fixed step.
float DampingFor(float drag, float dt) {
  if (drag <= 0.0f || dt <= 0.0f) return 0.0f;
  // With drag 1 and dt 0.02, keep is 1.02^-50, about 0.372, so damping is about 0.628. Bullet then
  // applies 0.372^0.02 per step, which is 1 / 1.02 again.
  float keep = std::pow(1.0f + drag * dt, -1.0f / dt);
  return std::clamp(1.0f - keep, 0.0f, 1.0f);
}

// Per compound child: do the two shapes' layers touch?
bool ChildPairAllowed(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ea = static_cast<const ColliderEntry*>(a->getUserPointer());
  auto* eb = static_cast<const ColliderEntry*>(b->getUserPointer());
  // A shape without an entry cannot be judged by layer, so the pair is let through.
  if (!ea || !eb) return true;
  return ((ea->collideMask >> eb->layer) & 1u) != 0;
}

// Per object pair, before Bullet looks any closer: layers, same body, and which kinds of
// bodies report anything to each other (something must move; two non-moving things only
// meet when one is a trigger and one is kinematic).
struct OverlapFilter : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    auto* o0 = static_cast<btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<btCollisionObject*>(p1->m_clientObject);
    auto* a = static_cast<const ObjectInfo*>(o0->getUserPointer());
    auto* b = static_cast<const ObjectInfo*>(o1->getUserPointer());
    if (!a || !b) return true;
    // Triggers carry their owning body in info.body, so a body never sets off its own triggers.
    if (a->body && a->body == b->body) return false;
    // The bits and masks of a body are unions over its solids, so this only rules out pairs where
    // no shapes could touch. ChildPairAllowed sorts out the single children afterwards.
    if (!(a->collideMask & b->layerBits) || !(b->collideMask & a->layerBits)) return false;
    if (a->motion == Motion::DYNAMIC || b->motion == Motion::DYNAMIC) return true;
    // A kinematic trigger against a static solid passes; a kinematic solid against a static solid
    // does not, and neither do two static shapes.
    return (a->trigger || b->trigger) && (a->motion == Motion::KINEMATIC || b->motion == Motion::KINEMATIC);
  }
};

}  // namespace

World::World(const CollisionMatrix& matrix) : matrix_(matrix) {
  config_ = std::make_unique<btDefaultCollisionConfiguration>();
  dispatcher_ = std::make_unique<btCollisionDispatcher>(config_.get());
  broadphase_ = std::make_unique<btDbvtBroadphase>();
  solver_ = std::make_unique<btSequentialImpulseConstraintSolver>();
  // The world keeps raw pointers to the four parts made above, so they must exist first and
  // outlive it.
  world_ = std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(), solver_.get(),
                                                     config_.get());
  filter_ = std::make_unique<OverlapFilter>();
  world_->getPairCache()->setOverlapFilterCallback(filter_.get());
  // Static shapes only get new bounds when they move (we tell Bullet).
  world_->setForceUpdateAllAabbs(false);
  gravity_ = Physics::gravity;
  world_->setGravity(ToBt(gravity_));
  dampingDt_ = Time::fixedDeltaTime();
  // These two callbacks are global in Bullet and shared by every world in the process. That works
  // because ChildPairAllowed reads only the shapes' own entries and no world state.
  gCompoundChildShapePairCallback = ChildPairAllowed;
  gCompoundCompoundChildShapePairCallback = ChildPairAllowed;
  ++g_worlds;
}

World::~World() {
  // Components may outlive the world, so their back pointers are cleared here. Objects leave the
  // Bullet world while it and they are both alive.
  for (auto& e : colliders_) {
    if (e->collider) e->collider->entry_ = nullptr;
    if (e->object && e->inWorld) world_->removeCollisionObject(e->object.get());
    e->inWorld = false;
  }
  for (auto& b : bodies_) {
    if (b->rigidbody) b->rigidbody->entry_ = nullptr;
    if (b->inWorld) world_->removeRigidBody(b->body.get());
    b->inWorld = false;
  }
  previous_.clear();
  current_.clear();
  events_.clear();
  bodies_.clear();
  colliders_.clear();
  graveyard_.clear();
  // The Bullet world goes before its filter, solver, broadphase, dispatcher and configuration,
  // since it holds plain pointers to them.
  world_.reset();
  filter_.reset();
  solver_.reset();
  broadphase_.reset();
  dispatcher_.reset();
  config_.reset();
  if (--g_worlds == 0) {
    gCompoundChildShapePairCallback = ChildPairAllowed;
    gCompoundCompoundChildShapePairCallback = nullptr;
  }
}

std::size_t World::bodyCount() const {
  // Entries whose component has gone stay in the list until FreeDead, so they must not be counted.
  return static_cast<std::size_t>(std::count_if(bodies_.begin(), bodies_.end(), [](auto& b) { return b->rigidbody; }));
}

std::size_t World::colliderCount() const {
  return static_cast<std::size_t>(
      std::count_if(colliders_.begin(), colliders_.end(), [](auto& e) { return e->collider; }));
}

// ---------------------------------------------------------------- registration

void World::RegisterBody(Rigidbody* rb) {
  if (rb->entry_) return;
  auto b = std::make_unique<BodyEntry>();
  b->world = this;
  b->rigidbody = rb;
  b->node = rb->node();
  b->serial = nextSerial_++;
  // A Bullet body needs some shape from the start; this one serves until a sync finds usable
  // solids, and again whenever there are none.
  b->empty = std::make_unique<btEmptyShape>();
  // No motion state is given: SyncBody and WriteBack carry poses between node and body.
  btRigidBody::btRigidBodyConstructionInfo ci(rb->mass_, nullptr, b->empty.get(), btVector3(0, 0, 0));
  b->body = std::make_unique<btRigidBody>(ci);
  b->body->setUserPointer(&b->info);
  b->info.body = b.get();
  btTransform pose = NodePose(b->node);
  b->body->setWorldTransform(pose);
  // Bullet derives a kinematic body's velocity from the gap between its two poses, so both start
  // equal.
  b->body->setInterpolationWorldTransform(pose);
  b->body->setSleepingThresholds(0.1f, 0.1f);
  b->nodeVersion = b->node->TransformVersion();
  b->scale = b->node->LossyScale();
  BodyEntry* raw = b.get();
  bodies_.push_back(std::move(b));
  rb->entry_ = raw;
  // The body is not in the world yet. SyncBody adds it once its shape and layer bits are known.
  ApplyMode(raw);
  ApplyDamping(raw);
  ApplyConstraints(raw);
  // Must come after ApplyMode, which sets both velocities to zero. For a kinematic body the
  // pending values are simply dropped.
  if (!rb->isKinematic_) {
    raw->body->setLinearVelocity(ToBt(rb->pendingVelocity_));
    raw->body->setAngularVelocity(ToBt(rb->pendingAngularVelocity_));
  }
  rb->pendingVelocity_ = rb->pendingAngularVelocity_ = glm::vec3(0.0f);
  // Shapes already below the node may belong to this body from now on.
  for (Collider* c : raw->node->GetComponentsInChildren<Collider>(true)) {
    // ChainIntact checks only known links and would not notice a new body in the middle of a
    // chain, so the shapes are told to look again.
    if (c->entry_) c->entry_->ownerDirty = true;
  }
}

void World::UnregisterBody(Rigidbody* rb) {
  BodyEntry* b = rb->entry_;
  if (!b) return;
  rb->entry_ = nullptr;
  // A null rigidbody marks the entry as dead. The next sync moves its shapes to a new owner and
  // takes the body out of the world, and only then may FreeDead release it.
  b->rigidbody = nullptr;
  for (ColliderEntry* e : b->solids) e->ownerDirty = true;
  for (ColliderEntry* e : b->triggers) e->ownerDirty = true;
  anyDead_ = true;
}

// Only books the entry. Finding an owner, building the shape and entering the world wait for the
// next sync.
void World::RegisterCollider(Collider* c) {
  if (c->entry_) return;
  auto e = std::make_unique<ColliderEntry>();
  e->world = this;
  e->collider = c;
  e->serial = nextSerial_++;
  e->trigger = c->isTrigger_;
  c->entry_ = e.get();
  colliders_.push_back(std::move(e));
}

void World::UnregisterCollider(Collider* c) {
  ColliderEntry* e = c->entry_;
  if (!e) return;
  c->entry_ = nullptr;
  e->collider = nullptr;
  anyDead_ = true;
}

void World::ColliderShapeChanged(ColliderEntry* e) { e->shapeDirty = true; }

void World::ColliderTriggerChanged(Collider* c) {
  // A shape that turns into a trigger (or back) is a new shape: its contacts start afresh.
  if (!c->entry_) return;
  // An entry's trigger flag is fixed for its life, because UnplaceCollider uses it to pick the
  // list to remove the entry from. The new entry also gets a new serial, so it moves to the end of
  // the registration order.
  UnregisterCollider(c);
  RegisterCollider(c);
}

// ---------------------------------------------------------------- body settings

void World::ApplyMass(BodyEntry* b) {
  btRigidBody* body = b->body.get();
  if (b->info.motion == Motion::KINEMATIC) {
    // Zero mass makes forces and contacts unable to push a kinematic body.
    body->setMassProps(0.0f, btVector3(0, 0, 0));
  } else {
    // The floor keeps a dynamic body from reaching mass 0, which Bullet treats as immovable.
    float mass = std::max(b->rigidbody ? b->rigidbody->mass_ : 1.0f, 0.001f);
    btVector3 inertia(0, 0, 0);
    const btCollisionShape* shape = body->getCollisionShape();
    // The value 0.1 * mass is that of a solid ball of radius 0.5, from 2/5 * m * r^2. Without it
    // the inertia would be zero and the body could not be turned.
    if (!shape || shape == b->empty.get()) {
      // A body with no solid shape turns like a small ball.
      inertia.setValue(0.1f * mass, 0.1f * mass, 0.1f * mass);
    } else {
      shape->calculateLocalInertia(mass, inertia);
    }
    body->setMassProps(mass, inertia);
  }
  // Mass 0 marks a Bullet body static; ours are never static (kinematic ones must stay in
  // the list of moving bodies so Bullet derives their velocity from their moves).
  body->setCollisionFlags(body->getCollisionFlags() & ~btCollisionObject::CF_STATIC_OBJECT);
  body->updateInertiaTensor();
}

void World::ApplyMode(BodyEntry* b) {
  btRigidBody* body = b->body.get();
  bool kinematic = b->rigidbody && b->rigidbody->isKinematic_;
  bool wasIn = b->inWorld;
  // Bullet reads the kinematic flag when a body is added, to choose its collision group among
  // other things, so a body already inside is taken out and added again.
  if (wasIn) world_->removeRigidBody(body);
  int flags = body->getCollisionFlags();
  if (kinematic) {
    flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
    b->info.motion = Motion::KINEMATIC;
  } else {
    flags &= ~btCollisionObject::CF_KINEMATIC_OBJECT;
    b->info.motion = Motion::DYNAMIC;
  }
  body->setCollisionFlags(flags);
  ApplyMass(b);
  body->setInterpolationWorldTransform(body->getWorldTransform());
  // Either way the body starts at rest: a kinematic body's velocity only reflects how its
  // node was moved, and a body made kinematic stops where it is.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  if (kinematic) {
    // A sleeping kinematic body would not pass its node's moves on to what it touches, so it is
    // kept awake.
    body->forceActivationState(DISABLE_DEACTIVATION);
  } else {
    body->forceActivationState(ACTIVE_TAG);
    body->activate(true);
  }
  for (ColliderEntry* e : b->triggers) {
    // Triggers keep a copy of their body's motion, which OverlapFilter reads. The refresh makes
    // Bullet ask the filter again for pairs that the change allows or forbids.
    e->info.motion = b->info.motion;
    if (e->inWorld) world_->refreshBroadphaseProxy(e->object.get());
  }
  if (wasIn) world_->addRigidBody(body);
  ApplyGravity(b);
  ApplyContinuous(b);
}

void World::ApplyGravity(BodyEntry* b) {
  btRigidBody* body = b->body.get();
  // A body whose component has gone counts as using gravity.
  bool use = b->rigidbody ? b->rigidbody->useGravity_ : true;
  if (use) {
    body->setFlags(body->getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(ToBt(gravity_));
  } else {
    // The flag is needed besides the zero: without it Bullet would put the world's gravity back
    // when the body is added or the world's gravity is set.
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
}

void World::ApplyDamping(BodyEntry* b) {
  if (!b->rigidbody) return;
  // The result depends on the step length, so Sync calls this again for every body when the fixed
  // step changes.
  b->body->setDamping(DampingFor(b->rigidbody->drag_, dampingDt_), DampingFor(b->rigidbody->angularDrag_, dampingDt_));
}

void World::ApplyConstraints(BodyEntry* b) {
  if (!b->rigidbody) return;
  int c = b->rigidbody->constraints_;
  // A factor of 0 cancels motion on that axis. Freezing positions X and Z gives (0, 1, 0), which
  // leaves only vertical movement.
  auto free = [&](int flag) { return (c & flag) ? 0.0f : 1.0f; };
  b->body->setLinearFactor(btVector3(free(FREEZE_POSITION_X), free(FREEZE_POSITION_Y), free(FREEZE_POSITION_Z)));
  b->body->setAngularFactor(btVector3(free(FREEZE_ROTATION_X), free(FREEZE_ROTATION_Y), free(FREEZE_ROTATION_Z)));
}

void World::ApplyContinuous(BodyEntry* b) {
  btRigidBody* body = b->body.get();
  bool on = b->rigidbody && b->rigidbody->detection_ == CollisionDetectionMode::CONTINUOUS &&
            body->getCollisionShape() != b->empty.get();
  if (!on) {
    // A threshold of zero switches Bullet's continuous test off.
    body->setCcdMotionThreshold(0.0f);
    body->setCcdSweptSphereRadius(0.0f);
    return;
  }
  btVector3 center;
  btScalar radius = 0;
  // The radius comes from the current shape, so RebuildBodyShape must call this again. With radius
  // 1, a step longer than 0.5 is swept with a ball of radius 0.2.
  body->getCollisionShape()->getBoundingSphere(center, radius);
  body->setCcdMotionThreshold(radius * 0.5f);
  body->setCcdSweptSphereRadius(radius * 0.2f);
}

void World::SetLayerCollision(int a, int b, bool collide) {
  matrix_.Set(a, b, collide);
  for (auto& e : colliders_) {
    // Entries not placed yet read their matrix row in PlaceCollider.
    if (!e->collider || !e->placed) continue;
    e->collideMask = matrix_.Row(e->layer);
    if (e->object) {
      e->info.collideMask = e->collideMask;
      if (e->inWorld) world_->refreshBroadphaseProxy(e->object.get());
    } else if (e->owner) {
      // A solid has no object of its own; its body merges the masks of all its solids at the next
      // sync.
      e->owner->filterDirty = true;
    }
  }
}

// ---------------------------------------------------------------- placement

bool World::ChainIntact(const ColliderEntry* e) const {
  const auto& ch = e->chain;
  if (ch.empty()) return false;
  // Walk up from the collider's node: each link is checked before the next is touched.
  for (std::size_t i = 0; i + 1 < ch.size(); ++i) {
    // A pointer further up is compared with a live parent before it is followed, so a node that
    // has since been destroyed is not touched.
    if (ch[i]->Parent() != ch[i + 1]) return false;
  }
  // With an owner, the chain must still end at that body's node. Without one, it must still end at
  // a root, so hanging the root below another node breaks it.
  if (e->owner) return e->owner->rigidbody && ch.back() == e->owner->node;
  return ch.back()->Parent() == nullptr;
}

// The search starts at the collider's own node and the nearest registered body wins. The chain
// recorded on the way, with the owner's node as its last link, is what ChainIntact compares later.
BodyEntry* World::ResolveOwner(ColliderEntry* e) {
  e->chain.clear();
  for (Node* x = e->collider->node(); x; x = x->Parent()) {
    e->chain.push_back(x);
    for (auto& c : x->Components()) {
      // A body component without an entry, or one entered in another world, is passed over and the
      // search goes on upwards.
      if (auto* rb = dynamic_cast<Rigidbody*>(c.get()); rb && rb->entry_ && rb->entry_->world == this) {
        return rb->entry_;
      }
    }
  }
  return nullptr;
}

bool World::BuildShape(ColliderEntry* e, const glm::vec3& scale) {
  // This frees whatever the entry still holds, so callers with an old shape move it out first and
  // bury it once Bullet no longer points at it.
  e->built = BuiltShape{};
  bool ok = false;
  try {
    ok = e->collider->BuildShape(scale, e->owner != nullptr, e->built) && e->built.shape;
  } catch (const std::exception& ex) {
    Log::Error("Collision shape on " + e->collider->node()->Path() + " could not be built: " + ex.what());
    ok = false;
  }
  if (!ok) e->built = BuiltShape{};
  if (e->built.shape) e->built.shape->setUserPointer(e);
  e->failed = !ok;
  // Scale and flag are settled even after a failure. Otherwise a shape that cannot be built would
  // be tried, and its error logged, in every sync.
  e->builtScale = scale;
  e->shapeDirty = false;
  return ok;
}

void World::Bury(BuiltShape& s) {
  // Shapes stay here until the end of Sync, by which time the bodies and objects that used them
  // have been given new ones.
  if (s.shape || s.mesh) graveyard_.push_back(std::move(s));
  s = BuiltShape{};
}

void World::PlaceCollider(ColliderEntry* e, BodyEntry* owner) {
  Node* n = e->collider->node();
  e->owner = owner;
  e->placed = true;
  e->layer = n->layer();
  e->collideMask = matrix_.Row(e->layer);
  e->shapeDirty = true;
  e->childIndex = -1;
  if (owner && !e->trigger) {
    owner->solids.push_back(e);
    owner->shapeDirty = true;
    // No real version difference equals LLONG_MIN, so SyncBody is sure to compute the local pose.
    e->versionDelta = LLONG_MIN;  // the body works out where the shape sits
    return;
  }
  if (owner) owner->triggers.push_back(e);
  UpdateOwnObject(e, true);
}

void World::UnplaceCollider(ColliderEntry* e) {
  if (BodyEntry* o = e->owner) {
    auto& list = e->trigger ? o->triggers : o->solids;
    auto it = std::find(list.begin(), list.end(), e);
    if (it != list.end()) list.erase(it);
    // The body must drop this shape before the graveyard is emptied, which the rebuild in the same
    // sync takes care of.
    if (&list == &o->solids) o->shapeDirty = true;
  }
  if (e->object) {
    if (e->inWorld) world_->removeCollisionObject(e->object.get());
    e->object.reset();
  }
  e->inWorld = false;
  // The old body may still point at the shape until it is rebuilt later in this sync.
  Bury(e->built);
  // PositiveScale never returns zero, so the next scale comparison cannot match and the shape is
  // built anew.
  e->builtScale = glm::vec3(0.0f);
  e->placed = false;
  e->owner = nullptr;
  e->childIndex = -1;
}

void World::UpdateOwnObject(ColliderEntry* e, bool force) {
  Node* n = e->collider->node();
  bool moved = force || n->TransformVersion() != e->nodeVersion;
  if (!moved && !e->shapeDirty) return;
  if (moved && !SameVec(PositiveScale(n->LossyScale()), e->builtScale)) e->shapeDirty = true;
  // The object sits at the collider's centre, not at the node's origin, so the offset passes
  // through the node's full transform, scale included.
  btTransform pose(ToBt(n->Rotation()), ToBt(n->TransformPoint(e->collider->LocalCenter())));
  e->nodeVersion = n->TransformVersion();
  if (e->shapeDirty) {
    BuiltShape old = std::move(e->built);
    if (!BuildShape(e, PositiveScale(n->LossyScale()))) {
      // With no shape left, the object must go before the old shape is buried, because it still
      // points at it.
      if (e->object && e->inWorld) world_->removeCollisionObject(e->object.get());
      e->object.reset();
      e->inWorld = false;
      Bury(old);
      return;
    }
    if (!e->object) {
      e->object = std::make_unique<btCollisionObject>();
      e->object->setUserPointer(&e->info);
    }
    btCollisionObject* o = e->object.get();
    e->info.body = e->owner;
    e->info.trigger = e->trigger;
    e->info.motion = e->owner ? e->owner->info.motion : Motion::STATIC;
    e->info.layerBits = 1u << e->layer;
    e->info.collideMask = e->collideMask;
    // A trigger on a body follows that body, so it is kinematic even when the body itself is
    // dynamic. Shapes with no body are static.
    int flags = e->owner ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    // Contacts are still reported but push nothing.
    if (e->trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setCollisionShape(e->built.shape.get());
    o->setWorldTransform(pose);
    o->setInterpolationWorldTransform(pose);
    if (e->owner) {
      // Owned triggers must stay awake to notice things around them; loose shapes start asleep
      // because they do not move by themselves.
      o->forceActivationState(DISABLE_DEACTIVATION);
    } else {
      o->forceActivationState(ISLAND_SLEEPING);
    }
    if (!e->inWorld) {
      world_->addCollisionObject(o);
      e->inWorld = true;
    } else {
      // The object keeps its place in the world but has a new shape, so its bounds and pairs are
      // made again.
      world_->refreshBroadphaseProxy(o);
    }
    Bury(old);
    return;
  }
  if (e->object && e->inWorld) {
    e->object->setWorldTransform(pose);
    e->object->setInterpolationWorldTransform(pose);
    // Forced bounds updates are off for this world, so a moved shape would be looked for at its
    // old place without this call.
    world_->updateSingleAabb(e->object.get());
  }
}

void World::UpdateBodyFilter(BodyEntry* b) {
  std::uint32_t bits = 0, mask = 0;
  for (ColliderEntry* e : b->solids) {
    if (!e->built.shape) continue;
    bits |= 1u << e->layer;
    mask |= e->collideMask;
  }
  b->filterDirty = false;
  // A refresh throws away the body's current pairs and their contacts, so it is done only on a
  // real change. Solids on layers 2 and 5 give bits 36.
  if (bits == b->info.layerBits && mask == b->info.collideMask) return;
  b->info.layerBits = bits;
  b->info.collideMask = mask;
  if (b->inWorld) world_->refreshBroadphaseProxy(b->body.get());
}

void World::RebuildBodyShape(BodyEntry* b) {
  std::vector<ColliderEntry*> usable;
  for (ColliderEntry* e : b->solids) {
    glm::vec3 s = PositiveScale(e->collider->node()->LossyScale());
    // Sync has already unplaced solids whose collider is gone, so each entry here still has a
    // collider and a node.
    if (e->shapeDirty || !SameVec(s, e->builtScale)) {
      BuiltShape old = std::move(e->built);
      BuildShape(e, s);
      Bury(old);
    }
    if (e->built.shape) usable.push_back(e);
  }
  btCollisionShape* shape = nullptr;
  if (usable.empty()) {
    shape = b->empty.get();
  } else if (usable.size() == 1 && IsIdentity(usable[0]->local)) {
    shape = usable[0]->built.shape.get();
  } else {
    if (!b->compound) b->compound = std::make_unique<btCompoundShape>();
    // The compound object is reused and its children replaced. The old children are still alive at
    // this point, held by their entries or the graveyard.
    btCompoundShape* c = b->compound.get();
    while (c->getNumChildShapes() > 0) c->removeChildShapeByIndex(c->getNumChildShapes() - 1);
    for (std::size_t i = 0; i < usable.size(); ++i) {
      c->addChildShape(usable[i]->local, usable[i]->built.shape.get());
      usable[i]->childIndex = static_cast<int>(i);
    }
    shape = c;
  }
  for (ColliderEntry* e : b->solids) {
    if (shape != b->compound.get()) e->childIndex = -1;
  }
  b->body->setCollisionShape(shape);
  std::uint32_t bits = 0, mask = 0;
  for (ColliderEntry* e : usable) {
    bits |= 1u << e->layer;
    mask |= e->collideMask;
  }
  b->info.layerBits = bits;
  b->info.collideMask = mask;
  // Inertia and the sweep radius are both read from the body's shape, so these calls must follow
  // setCollisionShape.
  ApplyMass(b);
  ApplyContinuous(b);
  if (b->inWorld) {
    // A new shape needs new pair algorithms: renew the object's broadphase entry.
    world_->refreshBroadphaseProxy(b->body.get());
    // A sleeping body would otherwise keep hanging where its old shape rested.
    if (b->info.motion == Motion::DYNAMIC) b->body->activate();
  }
  b->shapeDirty = false;
  b->filterDirty = false;
}

// ---------------------------------------------------------------- synchronisation

void World::SyncBody(BodyEntry* b) {
  Node* n = b->node;
  btRigidBody* body = b->body.get();
  std::uint64_t v = n->TransformVersion();
  if (v != b->nodeVersion) {
    glm::vec3 s = n->LossyScale();
    if (!SameVec(s, b->scale)) {
      b->scale = s;
      // A scale change on the body moves its shapes' offsets too, yet their versions advance in
      // step with the body's. Spoiling the difference forces the check below.
      for (ColliderEntry* e : b->solids) e->versionDelta = LLONG_MIN;
    }
    btTransform t = NodePose(n);
    if (b->info.motion == Motion::KINEMATIC) {
      // Moved by code or a tween: the body sweeps there in this step, pushing what is in
      // the way; a long jump is a teleport.
      body->setWorldTransform(t);
      // Leaving the old interpolation pose in place is what gives the sweep its velocity. A move
      // from x 0 to 3 is swept; one from 0 to 6 exceeds the limit, so both poses are set and no
      // velocity results.
      if (!b->inWorld || (t.getOrigin() - body->getInterpolationWorldTransform().getOrigin()).length() >
                             kKinematicTeleport) {
        body->setInterpolationWorldTransform(t);
      }
    } else {
      // A dynamic body jumps to the node's pose with its velocity kept, and is woken because its
      // surroundings have changed.
      body->setWorldTransform(t);
      body->setInterpolationWorldTransform(t);
      body->activate();
    }
    b->nodeVersion = v;
    // The step renews moving bodies' bounds itself; a question asked before it needs them now.
    if (b->inWorld && queryPending_) world_->updateSingleAabb(body);
  }
  // Shapes on nodes below the body: their nodes' versions move in step with the body's
  // unless they moved within the body.
  for (ColliderEntry* e : b->solids) {
    Node* cn = e->collider->node();
    // With the body at version 10 and the child at 14 the difference is 4. Moving the body gives
    // 11 and 15, still 4, so the shape is left alone. Moving the child alone gives 16 and a
    // difference of 5, so its pose is worked out again.
    long long d = static_cast<long long>(cn->TransformVersion()) - static_cast<long long>(v);
    if (d == e->versionDelta) continue;
    e->versionDelta = d;
    glm::quat br = n->Rotation();
    glm::quat inv = glm::inverse(br);
    // The offset is measured in world units and only turned back into the body's frame, because
    // scale is already in the shape. A body at (5, 0, 0) without rotation and a centre at (5, 2,
    // 0) give (0, 2, 0).
    glm::vec3 lp = inv * (cn->TransformPoint(e->collider->LocalCenter()) - n->Position());
    glm::quat lr = inv * cn->Rotation();
    btTransform lt(ToBt(lr), ToBt(lp));
    if (!SameVec(PositiveScale(cn->LossyScale()), e->builtScale)) e->shapeDirty = true;
    if (!SameTransform(lt, e->local)) {
      e->local = lt;
      if (!e->shapeDirty && !b->shapeDirty) {
        // A shape that is already a compound child can be moved in place. One used directly by the
        // body has no child slot, so the body is rebuilt around a compound.
        if (b->compound && body->getCollisionShape() == b->compound.get() && e->childIndex >= 0) {
          b->compound->updateChildTransform(e->childIndex, lt, true);
          if (b->inWorld) world_->updateSingleAabb(body);
          if (b->info.motion == Motion::DYNAMIC) body->activate();
        } else {
          b->shapeDirty = true;
        }
      }
    }
    if (e->shapeDirty) b->shapeDirty = true;
  }
  // A rebuild also renews the layer bits and masks, so the lighter filter update is needed only
  // without one.
  if (b->shapeDirty) {
    RebuildBodyShape(b);
  } else if (b->filterDirty) {
    UpdateBodyFilter(b);
  }
  // Done after the shape and its masks are ready, so the first bounds and pairs Bullet makes are
  // right.
  if (!b->inWorld) {
    world_->addRigidBody(body);
    b->inWorld = true;
    ApplyGravity(b);
  }
  // Requested moves come after the node's pose and so win over it. A dynamic body jumps there; a
  // kinematic one keeps its old interpolation pose and sweeps.
  if (b->movePosition || b->moveRotation) {
    btTransform t = body->getWorldTransform();
    if (b->movePosition) t.setOrigin(b->moveTarget);
    if (b->moveRotation) t.setRotation(b->moveTargetRotation);
    body->setWorldTransform(t);
    if (b->info.motion == Motion::DYNAMIC) {
      body->setInterpolationWorldTransform(t);
      body->activate();
    }
    b->movePosition = b->moveRotation = false;
    // WriteBack skips kinematic and sleeping bodies, so the flag is what gets this move to the
    // node.
    b->writeBack = true;
  }
  // Taken here because the step overwrites the velocity when it resolves contacts.
  b->preLinear = body->getLinearVelocity();
}

void World::SyncForQuery() {
  // Tells SyncBody to renew the bounds of moved bodies at once, since no step follows that would
  // do it before the question is asked.
  queryPending_ = true;
  Sync();
  queryPending_ = false;
}

void World::Sync() {
  if (!SameVec(Physics::gravity, gravity_)) {
    gravity_ = Physics::gravity;
    world_->setGravity(ToBt(gravity_));
    // Bullet's own setGravity passes over sleeping bodies, so each one is set here, and dynamic
    // ones are woken to feel the change.
    for (auto& b : bodies_) {
      if (!b->rigidbody) continue;
      ApplyGravity(b.get());
      if (b->info.motion == Motion::DYNAMIC) b->body->activate();
    }
  }
  if (Time::fixedDeltaTime() != dampingDt_) {
    dampingDt_ = Time::fixedDeltaTime();
    for (auto& b : bodies_) ApplyDamping(b.get());
  }
  // Shapes: who owns them, their layers, and shapes of their own.
  for (std::size_t i = 0; i < colliders_.size(); ++i) {
    // Colliders come before bodies because this loop fills the bodies' lists and sets the dirty
    // flags that SyncBody acts on.
    ColliderEntry* e = colliders_[i].get();
    if (!e->collider) {
      if (e->placed) UnplaceCollider(e);
      continue;
    }
    if (e->placed && !ChainIntact(e)) e->ownerDirty = true;
    if (e->ownerDirty || !e->placed) {
      e->ownerDirty = false;
      BodyEntry* owner = ResolveOwner(e);
      // When the search finds the same owner, only the recorded chain has changed and the shape
      // stays where it is.
      if (!e->placed || owner != e->owner) {
        if (e->placed) UnplaceCollider(e);
        PlaceCollider(e, owner);
      }
    }
    int layer = e->collider->node()->layer();
    if (layer != e->layer) {
      e->layer = layer;
      e->collideMask = matrix_.Row(layer);
      if (e->object) {
        e->info.layerBits = 1u << layer;
        e->info.collideMask = e->collideMask;
        if (e->inWorld) world_->refreshBroadphaseProxy(e->object.get());
      } else if (e->owner) {
        e->owner->filterDirty = true;
      }
    }
    // A body's solids are finished in SyncBody, where their local poses are known. Triggers and
    // loose shapes are brought up to date right here.
    if (e->owner && !e->trigger) {
      if (e->shapeDirty) {
        e->owner->shapeDirty = true;
        e->versionDelta = LLONG_MIN;  // its centre may have moved too
      }
    } else {
      UpdateOwnObject(e, false);
    }
  }
  // Bodies: placement from their nodes, shapes, and entering the world.
  for (std::size_t i = 0; i < bodies_.size(); ++i) {
    BodyEntry* b = bodies_[i].get();
    if (!b->rigidbody) {
      // By now the first loop has moved this body's shapes elsewhere, so it can leave the world.
      if (b->inWorld) world_->removeRigidBody(b->body.get());
      b->inWorld = false;
      continue;
    }
    SyncBody(b);
  }
  FreeDead();
  // Emptied last, when both loops have replaced every pointer to the buried shapes.
  graveyard_.clear();
}

void World::FreeDead() {
  // While events are being dispatched, entries must stay valid even if a handler removes
  // components. The flag stays set, so a later sync frees them.
  if (!anyDead_ || dispatching_) return;
  // Pairs point straight at collider entries, so they must go before the entries do.
  std::erase_if(previous_, [](const Pair& p) { return !p.a->collider || !p.b->collider; });
  // A dead entry that is still placed waits for a sync to take it out of its body or the world;
  // the same holds for bodies still in the world.
  std::erase_if(colliders_, [](const std::unique_ptr<ColliderEntry>& e) { return !e->collider && !e->placed; });
  std::erase_if(bodies_, [](const std::unique_ptr<BodyEntry>& b) { return !b->rigidbody && !b->inWorld; });
  anyDead_ = false;
}

// ---------------------------------------------------------------- the step

void World::Step(float dt) {
  // Also turns away NaN.
  if (!(dt > 0.0f)) return;
  Sync();
  // One internal step of exactly dt: the same inputs give the same world.
  world_->stepSimulation(dt, 0, dt);
  // Nodes receive their new poses before the pairs are collected and dispatched.
  WriteBack();
  CollectPairs();
  Dispatch();
  // This step's pairs become the previous ones for the next step, and the swap reuses the old
  // list's storage.
  std::swap(previous_, current_);
  current_.clear();
  events_.clear();
}

void World::WriteBack() {
  for (auto& up : bodies_) {
    BodyEntry* b = up.get();
    if (!b->rigidbody || !b->inWorld) continue;
    // Sleeping bodies have not moved, so their nodes are left untouched and their versions do not
    // change.
    bool moved = b->info.motion == Motion::DYNAMIC && b->body->isActive();
    if (!moved && !b->writeBack) continue;
    const btTransform& t = b->body->getWorldTransform();
    b->node->SetPositionAndRotation(ToGlm(t.getOrigin()), ToGlm(t.getRotation()));
    // Setting the pose raises the node's version. Recording it stops the next SyncBody from taking
    // this write for a move made by code, which would wake the body after every step.
    b->nodeVersion = b->node->TransformVersion();
    b->writeBack = false;
  }
}

}  // namespace ib::physics_detail
