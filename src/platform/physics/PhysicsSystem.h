#pragma once
// The physics world of the running engine: one Bullet world (gravity from
// content/physics.json), stepped once per fixed step with exactly that step's length, then
// contact and trigger events compared with the previous step's and sent to the components
// of both shapes' nodes (and of their bodies' nodes).

#include <cstddef>
#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/physics/CollisionMatrix.h"

namespace ib {

namespace physics_detail {
class World;
}

class PhysicsSystem : public EngineSystem {
 public:
  // Reads the layer matrix and gravity from Application::contentPath + "/physics.json".
  PhysicsSystem();
  // Uses this matrix (tests and tools).
  explicit PhysicsSystem(const CollisionMatrix& matrix);
  ~PhysicsSystem() override;

  void OnFixedStep(float dt) override;
  void OnEndOfFrame() override;

  // The running engine's physics system; null when it has none.
  static PhysicsSystem* Current();
  // Runs one physics step of dt seconds and sends its events.
  void Step(float dt);
  // Brings the physics world up to date with moved nodes and changed components.
  void SyncTransforms();
  const CollisionMatrix& matrix() const;
  void SetLayerCollision(int layerA, int layerB, bool collide);
  // How many bodies and shapes are in the world.
  std::size_t bodyCount() const;
  std::size_t colliderCount() const;

  physics_detail::World& world() { return *world_; }

 private:
  std::unique_ptr<physics_detail::World> world_;
};

}  // namespace ib
