#pragma once
// The UI's turn in the frame. At input time it lays the canvases out for the current screen and
// delivers the frame's pointers to the event system (so widgets hear of touches before any
// component's Update); when the renderer asks, it fills the UI draw list from the canvases.
// Installed by the program as the "Ui" plug-in; tests add it themselves.

#include "platform/core/Engine.h"
#include "platform/render/UiDrawList.h"

namespace ib {

class UiSystem : public EngineSystem, public UiSource {
 public:
  UiSystem();
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  void OnInput() override;
  void BuildDrawList(UiDrawList& list, int screenWidth, int screenHeight) override;
};

}  // namespace ib
