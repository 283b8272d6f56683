// Animating a crowd of fighters: the frame budget allows 4 ms of game logic with 300 enemies,
// so their skeletons must take a small part of it.

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "platform/anim/FighterSkeleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Time.h"

namespace {

using namespace ib;

// A crowd as a level holds it: each fighter carries one drawn part per attach point; a third
// of them throw, half walk.
struct Crowd {
  std::unique_ptr<Engine> engine;
  std::vector<Node*> nodes;
  int shots = 0;

  explicit Crowd(int count) {
    Log::SetQuiet(true);
    engine = std::make_unique<Engine>();
    for (int i = 0; i < count; ++i) {
      Node* n = engine->CreateNode("Stickman");
      n->SetPosition({static_cast<float>(i % 20), 0.0f, static_cast<float>(i / 20)});
      auto* s = n->AddComponent<FighterSkeleton>();
      for (auto& p : s->attachPoints) p->AddChild("Part");
      Animator* a = s->animator();
      a->SetBool("IsWalking", i % 2 == 0);
      a->SetBool("IsShooting", i % 3 == 0);
      a->SetBool("MirrorShot", i % 5 == 0);
      a->AddEventHandler("DoRangedAttack", [this] { ++shots; });
      n->ForEachNode([&](Node* x) { nodes.push_back(x); });
    }
    for (int i = 0; i < 60; ++i) engine->Frame(1.0f / 60.0f);
  }
};

void BM_AnimateFighters(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) crowd.engine->Frame(1.0f / 60.0f);
  state.counters["fighters"] = static_cast<double>(state.range(0));
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateFighters)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

// The same, plus every node's world placement read back, as the renderer does each frame.
void BM_AnimateFightersAndReadPlacements(benchmark::State& state) {
  Crowd crowd(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    crowd.engine->Frame(1.0f / 60.0f);
    float sum = 0.0f;
    for (Node* n : crowd.nodes) sum += n->WorldMatrix()[3][1];
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AnimateFightersAndReadPlacements)->Arg(300)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
