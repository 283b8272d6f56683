#pragma once
// A button: raises onClick when a press that began on it is released on it, while it is
// interactable. A drag that a scroll view takes over is no click. A button shown in the middle
// of a quick double tap (it replaced the one the first tap pressed) takes no part of it: only
// taps that began after it came up press it.

#include <functional>

#include "platform/core/Event.h"
#include "platform/ui/Selectable.h"

namespace ib {

class Button : public Selectable, public IPointerClickHandler {
  IB_COMPONENT(Button)
 public:
  Event<> onClick;

  void Fields(FieldVisitor& v) override;
  void OnPointerClick(PointerEventData& e) override;
  // Acts as if tapped (for code and tools); does nothing when not interactable.
  void Press();
  // Runs before every button's onClick (the game's click sound); empty by default.
  static inline std::function<void(Button&)> onAnyClick;
};

}  // namespace ib
