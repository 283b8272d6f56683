// Navigation costs on a level-sized layout: a 60 x 20 m floor with 20 crates and walls
// standing on it. Budgets: baking the level's surface <= 30 ms; one path across it <= 20 us.

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"

namespace {

// A small fixed sequence of numbers in [0, 1), the same on every run.
struct Sequence {
  unsigned state = 12345u;
  float Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
};

struct Level {
  std::unique_ptr<ib::Engine> engine;
  ib::NavMeshSurface* surface = nullptr;

  Level() {
    ib::Log::SetQuiet(true);
    engine = std::make_unique<ib::Engine>();
    engine->AddSystem(std::make_unique<ib::NavSystem>());
    ib::Node* root = engine->CreateNode("Level");
    surface = root->AddComponent<ib::NavMeshSurface>();
    ib::Node* floor = engine->CreateNode("Floor", root);
    floor->SetPosition({0, -0.5f, 0});
    floor->AddComponent<ib::BoxCollider>()->SetSize({60, 1, 20});
    floor->AddComponent<ib::NavWalkable>();
    Sequence r;
    for (int i = 0; i < 20; ++i) {
      // Two rows of ten along the level, each piece shifted, sized and turned a little.
      float x = -27.0f + static_cast<float>(i % 10) * 6.0f + (r.Next() - 0.5f) * 2.0f;
      float z = (i < 10 ? -4.0f : 4.0f) + (r.Next() - 0.5f) * 3.0f;
      glm::vec3 size(1.0f + r.Next() * 2.0f, 1.0f + r.Next() * 2.0f, 1.0f + r.Next() * 4.0f);
      ib::Node* n = engine->CreateNode("Obstacle" + std::to_string(i), root);
      n->SetPosition({x, size.y * 0.5f, z});
      n->SetRotation(glm::angleAxis(r.Next() * 3.14159f, glm::vec3(0, 1, 0)));
      n->AddComponent<ib::BoxCollider>()->SetSize(size);
      n->AddComponent<ib::NavObstacle>();
    }
  }
};

void BM_NavBake(benchmark::State& state) {
  Level level;
  int polygons = 0;
  for (auto _ : state) {
    bool ok = level.surface->Bake();
    benchmark::DoNotOptimize(ok);
    if (!ok) {
      state.SkipWithError("the bake failed");
      break;
    }
  }
  if (level.surface->data()) polygons = level.surface->data()->polygonCount();
  state.counters["polygons"] = polygons;
}
BENCHMARK(BM_NavBake)->Unit(benchmark::kMillisecond);

void BM_NavPathQuery(benchmark::State& state) {
  Level level;
  if (!level.surface->Bake()) {
    state.SkipWithError("the bake failed");
    return;
  }
  // Paths from the level's start to its far end, between the rows and round the pieces.
  std::vector<std::pair<glm::vec3, glm::vec3>> trips;
  for (int i = 0; i < 16; ++i) {
    float zA = -8.0f + static_cast<float>(i % 4) * 5.0f;
    float zB = 8.0f - static_cast<float>(i / 4) * 5.0f;
    trips.push_back({glm::vec3(-28.5f, 0, zA), glm::vec3(28.5f, 0, zB)});
  }
  ib::NavMeshPath path;
  std::size_t i = 0;
  double corners = 0;
  long long complete = 0, queries = 0;
  for (auto _ : state) {
    const auto& [from, to] = trips[i++ % trips.size()];
    bool ok = ib::NavMesh::CalculatePath(from, to, path);
    benchmark::DoNotOptimize(ok);
    corners += static_cast<double>(path.corners.size());
    complete += path.status == ib::NavMeshPathStatus::PATH_COMPLETE;
    ++queries;
  }
  state.counters["corners"] = queries ? corners / static_cast<double>(queries) : 0.0;
  state.counters["complete"] = queries ? static_cast<double>(complete) / static_cast<double>(queries) : 0.0;
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

// One frame of many enemies chasing a hero who walks up and down the level: every enemy
// gets the hero as destination (as their frame ticks do), then the crowd moves them all.
void BM_NavCrowdFrame(benchmark::State& state) {
  Level level;
  if (!level.surface->Bake()) {
    state.SkipWithError("the bake failed");
    return;
  }
  ib::NavSystem* nav = level.engine->GetSystem<ib::NavSystem>();
  std::vector<ib::NavMeshAgent*> agents;
  Sequence r;
  for (int i = 0; i < state.range(0); ++i) {
    ib::Node* n = level.engine->CreateNode("Enemy" + std::to_string(i));
    n->SetPosition({-28.0f + r.Next() * 56.0f, 0, -9.0f + r.Next() * 18.0f});
    agents.push_back(n->AddComponent<ib::NavMeshAgent>());
  }
  float t = 0;
  int onSurface = 0;
  for (auto _ : state) {
    t += 1.0f / 60.0f;
    glm::vec3 hero(std::sin(t * 0.2f) * 25.0f, 0, std::cos(t * 0.5f) * 6.0f);
    for (ib::NavMeshAgent* a : agents) {
      if (a->isOnNavMesh()) a->SetDestination(hero);
    }
    nav->Update(1.0f / 60.0f);
  }
  for (ib::NavMeshAgent* a : agents) onSurface += a->isOnNavMesh();
  state.counters["on_surface"] = onSurface;
}
BENCHMARK(BM_NavCrowdFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
