/*
 * Connects the UI to the engine: OnInput passes pointer samples to the event system, and
 * BuildDrawList has the canvases drawn. A standard exception is logged and ends only that pass.
 */
#include "platform/ui/UiSystem.h"

#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/UiTree.h"

namespace ib {

IB_PLUGIN(Ui, 60) { engine.AddSystem(std::make_unique<UiSystem>()); }

UiSystem::UiSystem() {
  UiSources::Add(this);
  PointerFeed::Take();  // nothing left over from an engine before this one
}
UiSystem::~UiSystem() { UiSources::Remove(this); }

void UiSystem::OnInput() {
  try {
    // Comes first so that pointers meet rectangles laid out for the current screen.
    UiTree::ApplyCanvasLayouts();
    std::vector<PointerSample> samples = PointerFeed::Take();
    // Without samples a current event system still gets its turn, but none is asked for.
    EventSystem* es = samples.empty() ? EventSystem::current() : EventSystem::Ensure(*engine());
    if (es) es->Process(samples);
  } catch (const std::exception& e) {
    Log::Error(std::string("UI input failed: ") + e.what());
  }
}

void UiSystem::BuildDrawList(UiDrawList& list, int, int) {
  try {
    UiTree::Draw(list);
  } catch (const std::exception& e) {
    Log::Error(std::string("UI drawing failed: ") + e.what());
  }
}

}  // namespace ib
