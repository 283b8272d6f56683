#pragma once
// Inside the physics module only: the records that tie colliders and bodies to Bullet
// objects, and the world that steps them. Game code never includes this.
//
// How components map onto Bullet:
// - a Rigidbody is one btRigidBody; its solid shapes (on its node and below, up to the next
//   body) are one compound shape (or the single shape itself when there is one at the
//   body's origin). The body's centre of mass is its node's origin.
// - a shape with no body above it is a static btCollisionObject of its own.
// - a trigger shape is always an object of its own (Bullet marks "no contact response" per
//   object, not per child); on a body it follows the body's node.
// - every shape's user pointer is its ColliderEntry, every object's user pointer its
//   ObjectInfo, so contacts, rays and sweeps find the collider that was touched.
// Registration happens when a component is enabled; removal from the Bullet world waits
// for the next synchronisation, and records are freed only outside contact dispatch, so a
// callback that disables or destroys anything never leaves a dangling record behind.

#include <cstdint>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Physics.h"

namespace ib {
class Collider;
class Rigidbody;
class Node;
}  // namespace ib

namespace ib::physics_detail {

inline btVector3 ToBt(const glm::vec3& v) { return btVector3(v.x, v.y, v.z); }
inline glm::vec3 ToGlm(const btVector3& v) { return glm::vec3(v.x(), v.y(), v.z()); }
inline btQuaternion ToBt(const glm::quat& q) { return btQuaternion(q.x, q.y, q.z, q.w); }
inline glm::quat ToGlm(const btQuaternion& q) { return glm::quat(q.w(), q.x(), q.y(), q.z()); }

enum class Motion : std::uint8_t { STATIC, KINEMATIC, DYNAMIC };

struct BodyEntry;
struct ColliderEntry;
class World;

// The user pointer of every Bullet collision object of the world.
struct ObjectInfo {
  BodyEntry* body = nullptr;     // the body the object belongs to; null when static
  std::uint32_t layerBits = 0;   // the layers of its shapes
  std::uint32_t collideMask = 0; // the layers those shapes touch
  bool trigger = false;
  Motion motion = Motion::STATIC;
};

// A Bullet shape with the mesh data it points into.
struct BuiltShape {
  std::unique_ptr<btTriangleMesh> mesh;  // declared first: it outlives the shape
  std::unique_ptr<btCollisionShape> shape;
};

struct ColliderEntry {
  World* world = nullptr;
  Collider* collider = nullptr;  // null once the collider left the world
  std::uint64_t serial = 0;      // registration order: pair keys and event order
  bool placed = false;
  bool ownerDirty = true;
  bool shapeDirty = true;
  bool failed = false;           // the shape could not be built
  bool trigger = false;
  int layer = 0;
  std::uint32_t collideMask = 0;
  BodyEntry* owner = nullptr;    // the body it belongs to; null when static
  // The nodes from the collider's node up to the owner's node (or the scene root): a change
  // of parent anywhere along it means the collider may belong to another body now.
  std::vector<Node*> chain;
  BuiltShape built;
  glm::vec3 builtScale{0.0f};
  // A shape of its own (static, or a trigger): its object and the node version it shows.
  std::unique_ptr<btCollisionObject> object;
  ObjectInfo info;
  bool inWorld = false;
  std::uint64_t nodeVersion = ~0ull;
  // A solid shape of a body: its place in the body and how its node's version relates to
  // the body node's (unchanged while only the body moves).
  btTransform local = btTransform::getIdentity();
  long long versionDelta = 0;
  int childIndex = -1;
};

struct BodyEntry {
  World* world = nullptr;
  Rigidbody* rigidbody = nullptr;  // null once the body left the world
  Node* node = nullptr;
  std::uint64_t serial = 0;
  std::unique_ptr<btRigidBody> body;
  std::unique_ptr<btCompoundShape> compound;
  std::unique_ptr<btEmptyShape> empty;
  ObjectInfo info;
  std::vector<ColliderEntry*> solids;
  std::vector<ColliderEntry*> triggers;
  bool inWorld = false;
  bool shapeDirty = true;
  bool filterDirty = false;
  bool writeBack = false;  // the node takes the body's placement after the step
  std::uint64_t nodeVersion = ~0ull;
  glm::vec3 scale{1.0f};
  btVector3 preLinear{0, 0, 0};
  bool movePosition = false;
  bool moveRotation = false;
  btVector3 moveTarget{0, 0, 0};
  btQuaternion moveTargetRotation = btQuaternion::getIdentity();
};

// The collider a contact, ray or sweep touched: the object's shape, or its compound's child.
ColliderEntry* EntryOf(const btCollisionObject* object, int childIndex);

class World {
 public:
  explicit World(const CollisionMatrix& matrix);
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // Components entering and leaving the world.
  void RegisterBody(Rigidbody* rb);
  void UnregisterBody(Rigidbody* rb);
  void RegisterCollider(Collider* c);
  void UnregisterCollider(Collider* c);
  void ColliderShapeChanged(ColliderEntry* e);
  void ColliderTriggerChanged(Collider* c);

  // Body settings, applied at once.
  void ApplyMode(BodyEntry* b);
  void ApplyMass(BodyEntry* b);
  void ApplyGravity(BodyEntry* b);
  void ApplyDamping(BodyEntry* b);
  void ApplyConstraints(BodyEntry* b);
  void ApplyContinuous(BodyEntry* b);

  // Brings Bullet up to date with the nodes and components.
  void Sync();
  // Syncs before a question: moved bodies also get their bounds renewed at once.
  void SyncForQuery();
  // Syncs only when something left the world since the last sync.
  void Tidy() {
    if (anyDead_ && !dispatching_) Sync();
  }
  // One physics step: sync, one Bullet step of dt, placements back to the nodes, events.
  void Step(float dt);

  // Questions (see Physics.h).
  bool Raycast(const glm::vec3& origin, const glm::vec3& dir, float maxDistance, unsigned mask, bool triggers,
               std::vector<RaycastHit>* all, RaycastHit* first);
  bool SphereCast(const glm::vec3& origin, float radius, const glm::vec3& dir, float maxDistance, unsigned mask,
                  bool triggers, std::vector<RaycastHit>* all, RaycastHit* first);
  std::vector<Collider*> OverlapSphere(const glm::vec3& center, float radius, unsigned mask, bool triggers);
  BoundingBox ColliderBounds(ColliderEntry* e);
  // The shapes overlapping a sphere (the world already in sync), in registration order.
  std::vector<ColliderEntry*> Overlapping(const glm::vec3& center, float radius, unsigned mask, bool triggers);

  const CollisionMatrix& matrix() const { return matrix_; }
  void SetLayerCollision(int a, int b, bool collide);
  std::size_t bodyCount() const;
  std::size_t colliderCount() const;
  btDiscreteDynamicsWorld* bullet() { return world_.get(); }

 private:
  struct PairKey {
    std::uint64_t a = 0, b = 0;  // serials, a < b
    bool operator<(const PairKey& o) const { return a != o.a ? a < o.a : b < o.b; }
    bool operator==(const PairKey& o) const { return a == o.a && b == o.b; }
  };
  struct Pair {
    PairKey key;
    ColliderEntry* a = nullptr;
    ColliderEntry* b = nullptr;
    bool trigger = false;
    std::uint32_t first = 0, count = 0;  // contact range
    int buffer = 0;                      // 0: collected points, 1: merged points
  };
  enum class EventType : std::uint8_t { ENTER, STAY, EXIT };
  struct Event {
    EventType type;
    Pair pair;
  };

  void PlaceCollider(ColliderEntry* e, BodyEntry* owner);
  void UnplaceCollider(ColliderEntry* e);
  BodyEntry* ResolveOwner(ColliderEntry* e);
  bool ChainIntact(const ColliderEntry* e) const;
  bool BuildShape(ColliderEntry* e, const glm::vec3& scale);
  void UpdateOwnObject(ColliderEntry* e, bool force);
  void RebuildBodyShape(BodyEntry* b);
  void UpdateBodyFilter(BodyEntry* b);
  void SyncBody(BodyEntry* b);
  void WriteBack();
  void CollectPairs();
  void Dispatch();
  void DeliverTrigger(EventType type, ColliderEntry* self, ColliderEntry* other);
  void DeliverCollision(EventType type, const Pair& p, bool selfIsA);
  void FreeDead();
  void Bury(BuiltShape& s);
  bool Alive(const ColliderEntry* e) const { return e && e->collider; }

  CollisionMatrix matrix_;
  std::unique_ptr<btDefaultCollisionConfiguration> config_;
  std::unique_ptr<btCollisionDispatcher> dispatcher_;
  std::unique_ptr<btDbvtBroadphase> broadphase_;
  std::unique_ptr<btSequentialImpulseConstraintSolver> solver_;
  std::unique_ptr<btDiscreteDynamicsWorld> world_;
  std::unique_ptr<btOverlapFilterCallback> filter_;

  std::vector<std::unique_ptr<BodyEntry>> bodies_;
  std::vector<std::unique_ptr<ColliderEntry>> colliders_;
  std::vector<BuiltShape> graveyard_;
  std::uint64_t nextSerial_ = 1;
  bool anyDead_ = false;
  bool dispatching_ = false;
  bool queryPending_ = false;
  glm::vec3 gravity_{0.0f};
  float dampingDt_ = 0.0f;

  std::vector<Pair> previous_, current_;
  std::vector<RawContact> points_, merged_;
  std::vector<Event> events_;
};

}  // namespace ib::physics_detail
