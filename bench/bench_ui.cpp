// Cost of the UI's share of a frame on a busy screen: drawing every canvas into the draw list,
// finding the widget under a finger, and a whole frame of the UI system with a finger dragging
// across a scroll view (layout, hit testing, events, scrolling).
#include <benchmark/benchmark.h>

#include "platform/core/Engine.h"
#include "platform/core/Screen.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"
#include "platform/ui/UiSystem.h"
#include "platform/ui/UiTree.h"

using namespace ib;

namespace {
// A screen of `panels` panels of eight buttons (image, shadow, label) each, plus a scroll view of
// forty rows: about what a shop or a results screen holds.
void BuildScreen(Engine& engine, int panels) {
  Screen::width = 720;
  Screen::height = 1280;
  Canvas* c = CreateCanvas(engine, "Screen");
  for (int p = 0; p < panels; ++p) {
    RectTransform* panel = CreateWidget(c->node(), "Panel", {0.5f, 0.5f}, {0, p * 10.0f}, {900, 900});
    AddImage(panel, glm::vec4(1), SpriteShape::RoundedRect, 40);
    for (int b = 0; b < 8; ++b) {
      CreateButton(panel->node(), "Button", "Buy", {0.5f, 0}, {0, 60 + b * 100.0f}, {700, 90},
                   {1, 0.5f, 0.2f, 1});
    }
  }
  ScrollView list = CreateScrollView(c->node(), "List", {0.5f, 0.5f}, {0, 0}, {800, 1200});
  list.content->SetSizeDelta({0, 40 * 100.0f});
  for (int i = 0; i < 40; ++i) {
    CreateButton(list.content->node(), "Row", "Row", {0.5f, 0}, {0, 50 + i * 100.0f}, {760, 90},
                 {0.3f, 0.6f, 1, 1});
  }
}
}  // namespace

static void BM_UiDraw(benchmark::State& state) {
  Engine engine;
  BuildScreen(engine, static_cast<int>(state.range(0)));
  UiDrawList list;
  for (auto _ : state) {
    list.Clear();
    UiTree::Draw(list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["items"] = static_cast<double>(list.items.size());
}
BENCHMARK(BM_UiDraw)->Arg(2)->Arg(10);

static void BM_UiRaycast(benchmark::State& state) {
  Engine engine;
  BuildScreen(engine, static_cast<int>(state.range(0)));
  float y = 0;
  for (auto _ : state) {
    y = y > 1280 ? 0 : y + 37;
    benchmark::DoNotOptimize(UiTree::RaycastTopmost({360, y}));
  }
}
BENCHMARK(BM_UiRaycast)->Arg(2)->Arg(10);

static void BM_UiFrameWithDrag(benchmark::State& state) {
  Engine engine;
  engine.AddSystem(std::make_unique<UiSystem>());
  BuildScreen(engine, static_cast<int>(state.range(0)));
  engine.Frame(1.0f / 60);
  int frame = 0;
  for (auto _ : state) {
    int step = frame++ % 60;
    PointerPhase phase = step == 0    ? PointerPhase::Began
                         : step == 59 ? PointerPhase::Ended
                                      : PointerPhase::Moved;
    PointerFeed::Add({0, phase, {360.0f, 1000.0f - step * 10.0f}});
    engine.Frame(1.0f / 60);
  }
}
BENCHMARK(BM_UiFrameWithDrag)->Arg(2)->Arg(10);

BENCHMARK_MAIN();
