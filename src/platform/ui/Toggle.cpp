/*
 * Keeps a boolean and the visibility of a graphic in step. Taps go through SetIsOn, which stores,
 * shows and then notifies; SetIsOnWithoutNotify does only the first two.
 */
#include "platform/ui/Toggle.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(Toggle);

IB_AT_STARTUP(RegisterToggleOperations) {
  RegisterMethod<Toggle, bool>("SetIsOn", &Toggle::SetIsOn);
  ComponentRegistry::RegisterBase(Toggle::kTypeName, Selectable::kTypeName);
}

void Toggle::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Field("isOn", isOn);
  v.Field("graphic", graphic);
  v.Field("onValueChanged", onValueChanged);
}

// Brings the graphic in line with the starting value without raising the event.
void Toggle::Start() { SetIsOnWithoutNotify(isOn); }

void Toggle::OnPointerClick(PointerEventData& e) {
  if (!ShownBefore(e.tapStartTime) || !isActiveAndEnabled() || !IsInteractable()) return;
  SetIsOn(!isOn);
}

void Toggle::SetIsOn(bool on) {
  // Compared before the store below, which would make both equal and silence the event.
  const bool changed = on != isOn;
  SetIsOnWithoutNotify(on);
  if (changed) onValueChanged.Invoke(on);
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn = on;
  if (Node* g = graphic.get()) g->SetActive(on);
}

}  // namespace ib
