// The renderer's costs. BM_TubeMesh: building the tube mesh of a stroke of N points (the
// body part made when a finger lifts, rebuilt whenever the game changes its points); budget
// 100 us for 400 points. BM_RenderFrame: one whole sandbox frame offscreen at 720x1280 (logic,
// physics, the 3D scene, shadows, particles, the UI) on whatever GL the machine has.

#include <GLES3/gl3.h>
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <vector>

#include "app/sandbox/Sandbox.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/TubeMesh.h"

namespace {

// A scribble like a drawn limb: points a few hundredths apart along a wobbling curve.
std::vector<glm::vec3> Stroke(int n) {
  std::vector<glm::vec3> p;
  p.reserve(static_cast<std::size_t>(n));
  for (int i = 0; i < n; ++i) {
    float t = static_cast<float>(i) * 0.05f;
    p.push_back({t, std::sin(t * 0.7f) * 2.0f + std::sin(t * 2.3f) * 0.3f, 0.0f});
  }
  return p;
}

void BM_TubeMesh(benchmark::State& state) {
  const auto points = Stroke(static_cast<int>(state.range(0)));
  ib::TubeShape shape;
  shape.points = points.data();
  shape.count = points.size();
  shape.radius = 0.15f;
  ib::Mesh mesh;
  mesh.MarkDynamic();
  for (auto _ : state) {
    ib::BuildTube(shape, mesh);
    benchmark::DoNotOptimize(mesh.vertices.data());
    benchmark::ClobberMemory();
  }
  state.counters["vertices"] = static_cast<double>(mesh.vertices.size());
  state.counters["triangles"] = static_cast<double>(mesh.triangleCount());
}
BENCHMARK(BM_TubeMesh)->Arg(50)->Arg(400)->Arg(2000)->Unit(benchmark::kMicrosecond);

void BM_RenderFrame(benchmark::State& state) {
  ib::Log::SetQuiet(true);
  ib::Random::Seed(1);
  ib::RunOptions options;
  options.headless = true;
  options.sandbox = true;
  auto engine = std::make_unique<ib::Engine>();
  ib::InstallPlugins(*engine, options);
  auto* render = engine->GetSystem<ib::RenderSystem>();
  if (!render || !render->ok()) {
    state.SkipWithError("no offscreen GL context");
    return;
  }
  engine->Scenes().Register(ib::kSandboxScene, [](ib::Engine& e) { ib::BuildSandboxScene(e); });
  engine->Scenes().LoadSceneNow(ib::kSandboxScene);
  // Let the crates land and the scene settle.
  for (int i = 0; i < 120; ++i) engine->Frame(1.0f / 60.0f);
  for (auto _ : state) {
    engine->Frame(1.0f / 60.0f);
    glFinish();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_RenderFrame)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
