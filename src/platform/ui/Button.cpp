/*
 * Turns pointer clicks and direct calls into the button's callbacks, with Press as the shared
 * gate.
 */
#include "platform/ui/Button.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(Button);

IB_AT_STARTUP(RegisterButtonOperations) {
  RegisterMethod<Button>("Press", &Button::Press);
  ComponentRegistry::RegisterBase(Button::kTypeName, Selectable::kTypeName);
}

void Button::Fields(FieldVisitor& v) {
  Selectable::Fields(v);
  v.Field("onClick", onClick);
}

void Button::OnPointerClick(PointerEventData& e) {
  if (!ShownBefore(e.tapStartTime)) return;
  Press();
}

void Button::Press() {
  if (!isActiveAndEnabled() || !IsInteractable()) return;
  // Interactability is not checked again after this hook, so onClick still fires if the hook
  // disables the button.
  if (onAnyClick) onAnyClick(*this);
  onClick.Invoke();
}

}  // namespace ib
