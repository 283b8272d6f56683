#include "platform/physics/PhysicsSystem.h"

#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Plugins.h"
#include "platform/physics/PhysicsInternal.h"

namespace ib {

namespace {
CollisionMatrix LoadSettings() {
  CollisionMatrix m;
  glm::vec3 g = Physics::gravity;
  std::string whyNot;
  if (m.Load(Application::contentPath + "/physics.json", &g, &whyNot)) {
    Physics::gravity = g;
  } else {
    // The game's layers are named in this file: without it no contact would mean what it should.
    ContentFailure::Report("Physics settings cannot be used: " + whyNot);
  }
  return m;
}
}  // namespace

PhysicsSystem::PhysicsSystem() : PhysicsSystem(LoadSettings()) {}

PhysicsSystem::PhysicsSystem(const CollisionMatrix& matrix)
    : world_(std::make_unique<physics_detail::World>(matrix)) {}

PhysicsSystem::~PhysicsSystem() = default;

PhysicsSystem* PhysicsSystem::Current() {
  Engine* e = Engine::Running();
  return e ? e->GetSystem<PhysicsSystem>() : nullptr;
}

void PhysicsSystem::OnFixedStep(float dt) { world_->Step(dt); }

void PhysicsSystem::OnEndOfFrame() {
  // Shapes of nodes destroyed this frame leave the world now rather than at the next step.
  world_->Tidy();
}

void PhysicsSystem::Step(float dt) { world_->Step(dt); }
void PhysicsSystem::SyncTransforms() { world_->SyncForQuery(); }
const CollisionMatrix& PhysicsSystem::matrix() const { return world_->matrix(); }
void PhysicsSystem::SetLayerCollision(int a, int b, bool collide) { world_->SetLayerCollision(a, b, collide); }
std::size_t PhysicsSystem::bodyCount() const { return world_->bodyCount(); }
std::size_t PhysicsSystem::colliderCount() const { return world_->colliderCount(); }

IB_PLUGIN(Physics, 10) { engine.AddSystem(std::make_unique<PhysicsSystem>()); }

}  // namespace ib
