// Cost of advancing many tweens per frame, and of making them (pool reuse); counts heap
// allocations made while frames advance.
#include <vector>

#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/TweenSystem.h"
#include "platform/tween/ValueTweens.h"
#include "AllocationCounter.h"

using namespace ib;

// Each benchmark here fills a fresh engine with tweens, runs some frames untimed, and only then
// creates the allocation counter and enters the timed loop. That order matters: work done on a
// tween's first advance, and the allocations of the set-up, stay out of allocs/frame. The three
// advancing benchmarks loop their tweens forever, so the load never shrinks however many
// iterations run, while the last one keeps making short tweens that end.
static void BM_AdvanceMoves(benchmark::State& state) {
  Engine engine;
  auto* sys = engine.AddSystem(std::make_unique<TweenSystem>());
  std::vector<Node*> nodes;
  for (int i = 0; i < state.range(0); ++i) {
    Node* n = engine.CreateNode("N");
    DOLocalMove(n, {1, 2, 3}, 0.7f).SetEase(Ease::InOutQuad).SetLoops(-1, LoopType::Yoyo);
  }
  sys->Advance(0.016f, 0.016f);
  ib::test::AllocationCounter allocations;
  for (auto _ : state) sys->Advance(0.016f, 0.016f);
  state.counters["allocs/frame"] = double(allocations.Count()) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceMoves)->Arg(100)->Arg(500)->Arg(2000);

static void BM_AdvanceMixed(benchmark::State& state) {
  Engine engine;
  auto* sys = engine.AddSystem(std::make_unique<TweenSystem>());
  for (int i = 0; i < state.range(0); ++i) {
    Node* n = engine.CreateNode("N");
    // Five kinds in turn, so 500 nodes give 100 tweens of each.
    switch (i % 5) {
      case 0: DOMove(n, {1, 2, 3}, 0.7f).SetLoops(-1, LoopType::Yoyo); break;
      case 1: DOScale(n, 2.0f, 0.5f).SetEase(Ease::OutElastic).SetLoops(-1, LoopType::Yoyo); break;
      case 2: DOLocalRotate(n, {0, 180, 0}, 0.4f, RotateMode::FastBeyond360).SetLoops(-1, LoopType::Incremental); break;
      case 3: DOShakePosition(n, 1.0f, 0.5f, 10).SetLoops(-1); break;
      case 4: {
        float* v = new float(0.0f);
        To([v] { return *v; }, [v](float x) { *v = x; }, 1.0f, 0.3f, n).SetLoops(-1, LoopType::Yoyo);
        break;
      }
    }
  }
  sys->Advance(0.016f, 0.016f);
  ib::test::AllocationCounter allocations;
  for (auto _ : state) sys->Advance(0.016f, 0.016f);
  state.counters["allocs/frame"] = double(allocations.Count()) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceMixed)->Arg(500);

static void BM_AdvanceSequences(benchmark::State& state) {
  Engine engine;
  auto* sys = engine.AddSystem(std::make_unique<TweenSystem>());
  for (int i = 0; i < state.range(0); ++i) {
    Node* n = engine.CreateNode("N");
    TweenSequence s = DOSequence(n);
    // Four scales of 0.1 s and the 0.5 s pause make a 0.9 s loop, about 56 frames of 0.016 s. All
    // sequences start together, so they scale in the same 25 or so frames and pause in the same
    // ones; the result averages busy and idle frames.
    for (float k : {1.2f, 1.1f, 1.2f, 1.0f}) s.Append(DOScale(n, k, 0.1f));
    s.AppendInterval(0.5f).SetLoops(-1);
  }
  sys->Advance(0.016f, 0.016f);
  ib::test::AllocationCounter allocations;
  for (auto _ : state) sys->Advance(0.016f, 0.016f);
  state.counters["allocs/frame"] = double(allocations.Count()) / double(state.iterations());
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_AdvanceSequences)->Arg(100);

// Makes a short tween per node each frame and lets finished ones go (coin showers).
static void BM_MakeAndFinish(benchmark::State& state) {
  Engine engine;
  auto* sys = engine.AddSystem(std::make_unique<TweenSystem>());
  std::vector<Node*> nodes;
  for (int i = 0; i < 100; ++i) nodes.push_back(engine.CreateNode("N"));
  // Warms up to a steady state before counting. A tween lasts 0.01 s of delay plus 0.03 s of
  // motion, about two advances of 0.02 s, so each frame's 100 new tweens overlap the 100 from the
  // frame before.
  for (int w = 0; w < 10; ++w) {
    for (Node* n : nodes) DOLocalMoveY(n, 1.0f, 0.03f).SetEase(Ease::OutBack).SetDelay(0.01f);
    sys->Advance(0.02f, 0.02f);
  }
  ib::test::AllocationCounter allocations;
  for (auto _ : state) {
    // Kept the same as the warm-up chain, so that the timed frames go on from the load already
    // reached.
    for (Node* n : nodes) DOLocalMoveY(n, 1.0f, 0.03f).SetEase(Ease::OutBack).SetDelay(0.01f);
    sys->Advance(0.02f, 0.02f);
  }
  state.counters["allocs/frame"] = double(allocations.Count()) / double(state.iterations());
  // An item here is one tween made, 100 per frame, matching the fixed number of nodes.
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_MakeAndFinish);

BENCHMARK_MAIN();
