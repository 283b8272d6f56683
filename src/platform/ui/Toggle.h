#pragma once
// A switch: a tap turns it on or off and raises onValueChanged with the new value; the
// graphic (its check mark) shows while it is on. SetIsOnWithoutNotify shows a value that code
// set, without answering it as a player's change.

#include "platform/core/Event.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"

namespace ib {

class Toggle : public Selectable, public IPointerClickHandler {
  IB_COMPONENT(Toggle)
 public:
  bool isOn = false;
  Ref<Node> graphic;
  Event<bool> onValueChanged;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void OnPointerClick(PointerEventData& e) override;
  // Sets the value, raising onValueChanged when it changes.
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);
};

}  // namespace ib
