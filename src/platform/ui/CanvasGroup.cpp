/*
 * Combines the canvas groups that affect a node by walking from it up to the root. Nothing is
 * cached, so changes to a group show at the next EffectOn call.
 */
#include "platform/ui/CanvasGroup.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/ui/RectTransform.h"

namespace ib {

IB_REGISTER_COMPONENT(CanvasGroup);

IB_AT_STARTUP(RegisterCanvasGroupOperations) {
  RegisterMethod<CanvasGroup, float>("SetAlpha", &CanvasGroup::SetAlpha);
  RegisterMethod<CanvasGroup, bool>("SetInteractable", &CanvasGroup::SetInteractable);
  RegisterMethod<CanvasGroup, bool>("SetBlocksRaycasts", &CanvasGroup::SetBlocksRaycasts);
}

void CanvasGroup::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("alpha", alpha);
  v.Field("interactable", interactable);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("ignoreParentGroups", ignoreParentGroups);
}

// Starts at the node itself, so its own groups count. Alphas multiply, 0.5 under 0.4 giving 0.2,
// while one false flag is enough to switch the result off.
CanvasGroup::Effect CanvasGroup::EffectOn(const Node* node) {
  Effect e;
  // Returns true to end the walk. A disabled group is skipped before its ignoreParentGroups is
  // read, so it cannot cut off the groups above.
  auto apply = [&e](CanvasGroup* g) {
    if (!g->enabled() || g->IsDestroyed()) return false;
    e.alpha *= g->alpha;
    e.interactable = e.interactable && g->interactable;
    e.blocksRaycasts = e.blocksRaycasts && g->blocksRaycasts;
    return g->ignoreParentGroups;
  };
  for (const Node* n = node; n; n = n->Parent()) {
    // UI nodes keep their groups sorted out; others are looked through.
    if (auto* rt = n->GetComponent<RectTransform>()) {
      for (CanvasGroup* g : rt->Parts().groups) {
        if (apply(g)) return e;
      }
      continue;
    }
    for (auto& c : n->Components()) {
      if (auto* g = dynamic_cast<CanvasGroup*>(c.get()); g && apply(g)) return e;
    }
  }
  return e;
}

}  // namespace ib
