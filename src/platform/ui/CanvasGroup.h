#pragma once
// Fades and switches a whole UI subtree: its alpha multiplies every graphic below it, and it can
// make the buttons below it unusable or let touches pass through them.

#include "platform/core/Component.h"

namespace ib {

class CanvasGroup : public Component {
  IB_COMPONENT(CanvasGroup)
 public:
  float alpha = 1.0f;
  bool interactable = true;    // buttons below can be used
  bool blocksRaycasts = true;  // widgets below can be touched
  bool ignoreParentGroups = false;

  void Fields(FieldVisitor& v) override;
  void SetAlpha(float a) { alpha = a; }
  void SetInteractable(bool on) { interactable = on; }
  void SetBlocksRaycasts(bool on) { blocksRaycasts = on; }

  // The alpha, interactability and touchability that the groups above a node give it.
  struct Effect {
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
  };
  static Effect EffectOn(const class Node* node);
};

}  // namespace ib
