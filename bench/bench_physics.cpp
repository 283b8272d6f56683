// The cost of the game's physics layer against Bullet on its own: the same pile of boxes and
// balls dropped on a floor, stepped 150 times (3 s) at the fixed step, once in a bare
// Bullet world and once through nodes, components, the node <-> body sync and contact
// events delivered to a listener component on every body. Budget: game <= 1.3 x raw.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include <btBulletDynamicsCommon.h>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

// Runs one falling pile through two worlds that share the step count, the step length, the start
// grid from StartOf and the shape choice from IsBox. Each iteration builds a fresh world with the
// clock stopped, times only the steps, then reads the heights and tears the world down with the
// clock stopped again. Shapes and sizes are written out separately for each world, so a change to
// one must be repeated in the other or the two times stop being comparable.
constexpr int kSteps = 150;
constexpr float kDt = 0.02f;

// Where body i starts: a 10 x 4 grid, layer upon layer, boxes and balls taking turns.
btVector3 StartOf(int i) {
  // Body 57 starts at x = 7 * 0.8 - 3.6 = 2.0, y = 1.0 + 1 * 0.8 = 1.8 and z = 1 * 0.8 - 1.2 =
  // -0.4. The 0.8 spacing is wider than the 0.5 bodies, so none overlap at the start.
  return btVector3(static_cast<float>(i % 10) * 0.8f - 3.6f, 1.0f + static_cast<float>(i / 40) * 0.8f,
                   static_cast<float>((i / 10) % 4) * 0.8f - 1.2f);
}
bool IsBox(int i) { return i % 2 == 0; }

struct RawWorld {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  // Keeps pointers to the four members above, so it must stay declared after them: built later,
  // destroyed earlier.
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  // Bullet takes half extents, so this is the 100 x 1 x 100 floor of the game run; centred at y =
  // -0.5, its top lies at 0.
  btBoxShape groundShape{btVector3(50, 0.5f, 50)};
  btBoxShape box{btVector3(0.25f, 0.25f, 0.25f)};
  btSphereShape ball{0.25f};
  btCollisionObject ground;
  std::vector<std::unique_ptr<btRigidBody>> bodies;

  explicit RawWorld(int count) {
    world.setGravity(btVector3(0, -9.81f, 0));
    world.setForceUpdateAllAabbs(false);
    ground.setCollisionShape(&groundShape);
    ground.setWorldTransform(btTransform(btQuaternion::getIdentity(), btVector3(0, -0.5f, 0)));
    ground.setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    ground.forceActivationState(ISLAND_SLEEPING);
    world.addCollisionObject(&ground);
    for (int i = 0; i < count; ++i) {
      btCollisionShape* shape = IsBox(i) ? static_cast<btCollisionShape*>(&box) : &ball;
      btVector3 inertia;
      shape->calculateLocalInertia(1.0f, inertia);
      btRigidBody::btRigidBodyConstructionInfo ci(1.0f, nullptr, shape, inertia);
      auto body = std::make_unique<btRigidBody>(ci);
      // Placed before it joins the world, because the broadphase entry is made from the transform
      // the body has at that moment.
      body->setWorldTransform(btTransform(btQuaternion::getIdentity(), StartOf(i)));
      body->setSleepingThresholds(0.1f, 0.1f);
      // Bullet multiplies spin by (1 - damping)^dt each step. Here damping comes to about 0.0488,
      // so a 0.02 s step divides the spin by 1 + 0.05 * 0.02 = 1.001.
      body->setDamping(0.0f, 1.0f - std::pow(1.0f + 0.05f * kDt, -1.0f / kDt));  // the game's default angular drag
      world.addRigidBody(body.get());
      bodies.push_back(std::move(body));
    }
  }
  // The world holds bare pointers, and members are destroyed in reverse order, bodies and ground
  // before world, so they must leave it here while they still exist.
  ~RawWorld() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
    world.removeCollisionObject(&ground);
  }
};

void BM_RawBulletStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  double height = 0;
  for (auto _ : state) {
    state.PauseTiming();
    // A new pile for each iteration: one that has already landed would fall asleep and cost far
    // less to step.
    auto w = std::make_unique<RawWorld>(count);
    state.ResumeTiming();
    // With zero substeps Bullet advances exactly once by kDt per call, with no time carried over.
    for (int s = 0; s < kSteps; ++s) w->world.stepSimulation(kDt, 0, kDt);
    state.PauseTiming();
    height = 0;
    for (auto& b : w->bodies) height += b->getWorldTransform().getOrigin().y();
    height /= count;
    w.reset();
    state.ResumeTiming();
  }
  // Reported as time per step: the measured time divided by 150 times the iterations.
  state.counters["step"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  state.counters["mean_height"] = height;
}
BENCHMARK(BM_RawBulletStep)->Arg(200)->Unit(benchmark::kMillisecond);

// Counts every contact event its node hears.
class BenchContactListener : public ib::Component {
  IB_COMPONENT(BenchContactListener)
 public:
  // Must be set before the first step, since Hear writes through it unchecked.
  long long* events = nullptr;
  void OnCollisionEnter(const ib::Collision& c) override { Hear(c); }
  void OnCollisionStay(const ib::Collision& c) override { Hear(c); }
  void OnCollisionExit(const ib::Collision& c) override { Hear(c); }

 private:
  void Hear(const ib::Collision& c) {
    ++*events;
    // Keeps the read of the contact data from being optimised away.
    benchmark::DoNotOptimize(c.contactCount());
  }
};

void BM_GamePhysicsStep(benchmark::State& state) {
  const int count = static_cast<int>(state.range(0));
  ib::Log::SetQuiet(true);
  double height = 0;
  long long events = 0;
  for (auto _ : state) {
    state.PauseTiming();
    auto engine = std::make_unique<ib::Engine>();
    auto* physics = engine->AddSystem(std::make_unique<ib::PhysicsSystem>());
    ib::Node* ground = engine->CreateNode("Ground");
    ground->SetPosition({0, -0.5f, 0});
    ground->AddComponent<ib::BoxCollider>()->SetSize({100, 1, 100});
    std::vector<ib::Node*> nodes;
    for (int i = 0; i < count; ++i) {
      btVector3 p = StartOf(i);
      ib::Node* n = engine->CreateNode(IsBox(i) ? "box" : "ball");
      n->SetPosition({p.x(), p.y(), p.z()});
      if (IsBox(i)) {
        n->AddComponent<ib::BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
      } else {
        n->AddComponent<ib::SphereCollider>()->SetRadius(0.25f);
      }
      n->AddComponent<ib::Rigidbody>();
      n->AddComponent<BenchContactListener>()->events = &events;
      nodes.push_back(n);
    }
    // Restarted for each iteration, so events_per_step describes the last run alone.
    events = 0;
    physics->SyncTransforms();
    state.ResumeTiming();
    // Steps the physics system directly, so the rest of an engine frame stays out of the time.
    for (int s = 0; s < kSteps; ++s) physics->OnFixedStep(kDt);
    state.PauseTiming();
    height = 0;
    // Read from the nodes, not the bodies, and before the reset below frees them.
    for (ib::Node* n : nodes) height += n->Position().y;
    height /= count;
    engine.reset();
    state.ResumeTiming();
  }
  state.counters["step"] = benchmark::Counter(kSteps, benchmark::Counter::kIsIterationInvariantRate |
                                                          benchmark::Counter::kInvert);
  state.counters["mean_height"] = height;
  state.counters["events_per_step"] = static_cast<double>(events) / kSteps;
}
BENCHMARK(BM_GamePhysicsStep)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
