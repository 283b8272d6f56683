/*
 * Tints a graphic to show whether and how its widget is being used. The pointer and selection
 * handlers record flags; Update works out the state from them afresh and RefreshTint fades toward
 * its colour, so a change of interactable or of a canvas group shows without any event. OnEnable
 * sets the colour at once, and OnDisable turns the tint back to white.
 */
#include "platform/ui/Selectable.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"

namespace ib {

IB_REGISTER_COMPONENT(Selectable);

IB_AT_STARTUP(RegisterSelectableOperations) {
  RegisterMethod<Selectable, bool>("SetInteractable", &Selectable::SetInteractable);
}

void ColorBlock::Fields(FieldVisitor& v) {
  v.Field("normalColor", normalColor);
  v.Field("highlightedColor", highlightedColor);
  v.Field("pressedColor", pressedColor);
  v.Field("selectedColor", selectedColor);
  v.Field("disabledColor", disabledColor);
  v.Field("colorMultiplier", colorMultiplier);
  v.Field("fadeDuration", fadeDuration);
}

void Selectable::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("interactable", interactable);
  v.Field("transition", transition);
  v.Field("colors", colors);
  v.Field("targetGraphic", targetGraphic);
}

void Selectable::Awake() {
  if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
}

void Selectable::OnEnable() {
  shownSince_ = Time::realtimeSinceStartup();
  RefreshTint(true);
}

void Selectable::OnDisable() {
  pointerInside_ = pointerDown_ = false;
  if (Graphic* g = targetGraphic.get(); g && transition == SelectionTransition::ColorTint)
    g->tint = glm::vec4(1.0f);
  tintStarted_ = false;
}

bool Selectable::IsInteractable() const { return interactable && CanvasGroup::EffectOn(node()).interactable; }

// The first match wins, so the order is the priority. Pressed needs the pointer inside as well:
// sliding off a held widget drops the look, and sliding back restores it.
Selectable::State Selectable::CurrentState() const {
  if (!IsInteractable()) return State::Disabled;
  if (pointerDown_ && pointerInside_) return State::Pressed;
  if (pointerInside_) return State::Highlighted;
  if (selected_) return State::Selected;
  return State::Normal;
}

glm::vec4 Selectable::TintFor(State s) const {
  glm::vec4 c = colors.normalColor;
  switch (s) {
    case State::Normal:
      c = colors.normalColor;
      break;
    case State::Highlighted:
      c = colors.highlightedColor;
      break;
    case State::Pressed:
      c = colors.pressedColor;
      break;
    case State::Selected:
      c = colors.selectedColor;
      break;
    case State::Disabled:
      c = colors.disabledColor;
      break;
  }
  // The multiplier scales alpha too: at 0.5, the default pressedColor becomes 0.39 grey with an
  // alpha of 0.5.
  return glm::clamp(c * colors.colorMultiplier, glm::vec4(0.0f), glm::vec4(1.0f));
}

void Selectable::RefreshTint(bool instant) {
  // A graphic added after the button (a screen file may list it later) is found when it comes.
  if (!targetGraphic) targetGraphic = node()->GetComponent<Graphic>();
  Graphic* g = targetGraphic.get();
  if (!g || transition != SelectionTransition::ColorTint) return;
  glm::vec4 want = TintFor(CurrentState());
  // A fadeDuration of 0 has to leave here, because the fade below divides by it.
  if (instant || !tintStarted_ || colors.fadeDuration <= 0.0f) {
    g->tint = fadeFrom_ = fadeTo_ = want;
    fadeTime_ = colors.fadeDuration;
    tintStarted_ = true;
    return;
  }
  // Comparing with fadeTo_ restarts the clock only when the goal changes. Starting from the tint
  // now showing avoids a jump when a fade is reversed midway.
  if (want != fadeTo_) {
    fadeFrom_ = g->tint;
    fadeTo_ = want;
    fadeTime_ = 0.0f;
  }
  if (fadeTime_ < colors.fadeDuration) {
    fadeTime_ = std::min(colors.fadeDuration, fadeTime_ + Time::unscaledDeltaTime());
    // Halfway through a 0.1 s fade from 0.95 to 0.78, the tint is 0.865.
    g->tint = glm::mix(fadeFrom_, fadeTo_, fadeTime_ / colors.fadeDuration);
  } else {
    g->tint = fadeTo_;
  }
}

void Selectable::Update() { RefreshTint(false); }

void Selectable::OnPointerDown(PointerEventData&) {
  if (!IsInteractable()) return;
  pointerDown_ = true;
  if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(node());
}

// Clears the flag without asking IsInteractable, so a widget switched off while held does not stay
// down after the release.
void Selectable::OnPointerUp(PointerEventData&) { pointerDown_ = false; }
void Selectable::OnPointerEnter(PointerEventData&) { pointerInside_ = true; }
void Selectable::OnPointerExit(PointerEventData&) { pointerInside_ = false; }
void Selectable::OnSelect() { selected_ = true; }
void Selectable::OnDeselect() { selected_ = false; }

}  // namespace ib
