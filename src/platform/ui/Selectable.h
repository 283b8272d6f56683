#pragma once
// The touchable part of a widget: whether it can be used, and the tint its target graphic takes
// as the finger comes, presses and goes (fading over fadeDuration of real time, so it still
// works while the game is paused). A selectable can be used only while the canvas groups above
// it are interactable too.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/FieldVisitor.h"
#include "platform/ui/EventHandlers.h"

namespace ib {

class Graphic;

enum class SelectionTransition { None, ColorTint };
IB_ENUM_NAMES(SelectionTransition, {static_cast<int>(SelectionTransition::None), "None"},
              {static_cast<int>(SelectionTransition::ColorTint), "ColorTint"})

struct ColorBlock {
  glm::vec4 normalColor{1.0f};
  glm::vec4 highlightedColor{0.95f, 0.95f, 0.95f, 1.0f};
  glm::vec4 pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  glm::vec4 selectedColor{1.0f};
  glm::vec4 disabledColor{0.6f, 0.6f, 0.6f, 0.6f};
  float colorMultiplier = 1.0f;
  float fadeDuration = 0.1f;
  void Fields(FieldVisitor& v);
};

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler,
                   public ISelectHandler,
                   public IDeselectHandler {
  IB_COMPONENT(Selectable)
 public:
  enum class State { Normal, Highlighted, Pressed, Selected, Disabled };

  bool interactable = true;
  SelectionTransition transition = SelectionTransition::ColorTint;
  ColorBlock colors;
  Ref<Graphic> targetGraphic;  // the graphic on the same node when not set

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

  // True when the widget and every canvas group above it allow use.
  bool IsInteractable() const;
  void SetInteractable(bool on) { interactable = on; }
  State CurrentState() const;
  bool isPointerInside() const { return pointerInside_; }
  bool isPointerDown() const { return pointerDown_; }
  // True when a run of taps that began at this real time began after the widget was shown.
  bool ShownBefore(double tapStartTime) const { return tapStartTime < 0.0 || tapStartTime >= shownSince_; }

  void OnPointerDown(PointerEventData& e) override;
  void OnPointerUp(PointerEventData& e) override;
  void OnPointerEnter(PointerEventData& e) override;
  void OnPointerExit(PointerEventData& e) override;
  void OnSelect() override;
  void OnDeselect() override;

 protected:
  glm::vec4 TintFor(State s) const;
  // Moves the target graphic's tint toward the current state's colour.
  void RefreshTint(bool instant);

 private:
  bool pointerInside_ = false;
  bool pointerDown_ = false;
  bool selected_ = false;
  glm::vec4 fadeFrom_{1.0f};
  glm::vec4 fadeTo_{1.0f};
  float fadeTime_ = 0.0f;
  bool tintStarted_ = false;
  double shownSince_ = 0.0;  // real time it was last switched on
};

}  // namespace ib
