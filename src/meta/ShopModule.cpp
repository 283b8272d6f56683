/*
 * Brings a shop item into view and, for the colours, places the swatches. A focus request passes a
 * once-only flag and starts a sequence that waits a frame, finds the strip's ScrollRect and the
 * content child holding the button, and glides there. The colour strip lays itself out at Start
 * and again in LateUpdate while its dirty flag is set, so several changes within a frame cost one
 * pass.
 */
#include "meta/ShopModule.h"

#include <algorithm>

#include "creation/DrawManager.h"
#include "meta/ColorButton.h"
#include "meta/WeaponButton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/ScrollRect.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ShopModule);
IB_REGISTER_COMPONENT(ColorShopModule);

namespace {

ScrollRect* ScrollOf(Component& c) {
  if (auto* s = c.GetComponent<ScrollRect>()) return s;
  return c.GetComponentInChildren<ScrollRect>(true);
}

// The child of the scroll's content that holds the button.
RectTransform* ContentChild(ScrollRect* scroll, Node* button) {
  // The button may be nested inside its item, so the climb goes up until a node's parent is the
  // content. A button outside the content runs past the root and gives null, and the callers then
  // skip the glide.
  if (!scroll || !scroll->content || !button) return nullptr;
  Node* content = scroll->content->node();
  for (Node* n = button; n; n = n->Parent()) {
    if (n->Parent() == content) return n->GetComponent<RectTransform>();
  }
  return nullptr;
}

}  // namespace

void ShopModule::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("lockedSprite", lockedSprite);
  v.Field("unlockedSprite", unlockedSprite);
  v.Field("videoSprite", videoSprite);
  v.Field("notificationPrefab", notificationPrefab);
  v.Field("focusParticles", focusParticles);
}

void ShopModule::FocusOnButton(Node* button) {
  // The first button that is not null wins and later requests are dropped; a null one does not use
  // up the single chance.
  if (buttonFocused || !button) return;
  buttonFocused = true;
  StartSequence(Focus(button));
}

Task ShopModule::Focus(Ref<Node> button) {
  // The strip is laid out once it has been shown for a frame.
  co_await NextFrame();
  ScrollRect* scroll = ScrollOf(*this);
  if (!scroll || !button) co_return;
  Log::Info("Weapon normal: " + std::to_string(scroll->horizontalNormalizedPosition()));
  if (RectTransform* child = ContentChild(scroll, button.get())) DOScrollToChild(scroll, child, 0.3f);
  // This wait equals the glide's 0.3 seconds, so the particles start when the button has arrived;
  // change the two together. The button is tested again afterwards because the scene can change
  // while the sequence is suspended.
  co_await Wait(0.3f);
  if (!button || focusParticles.name.empty() || !engine() || !engine()->Templates().Has(focusParticles.name)) co_return;
  Node* fx = engine()->Templates().Instantiate(focusParticles, button.get());
  if (fx) {
    if (auto* ps = fx->GetComponent<ParticleSystem>()) ps->Play();
  }
}

void ColorShopModule::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("notificationPrefab", notificationPrefab);
  v.Field("spacing", spacing);
  v.Field("margin", margin);
}

void ColorShopModule::Start() { LayOut(); }

void ColorShopModule::LateUpdate() {
  if (dirty_) LayOut();
}

Task ColorShopModule::Focus(Ref<Node> button) {
  // The swatches are packed at the end of the frame; the glide follows.
  co_await NextFrame();
  ScrollRect* scroll = ScrollOf(*this);
  if (!scroll || !button) co_return;
  if (RectTransform* child = ContentChild(scroll, button.get())) DOScrollToChild(scroll, child, 0.3f);
}

void ColorShopModule::LayOut() {
  dirty_ = false;
  ScrollRect* scroll = ScrollOf(*this);
  std::vector<ColorButton*> buttons = node()->GetComponentsInChildren<ColorButton>(true);
  int shown = 0;
  // Swatches count by their own active flag, so the layout also works while the strip itself is
  // hidden. With the default margin 70 and spacing 116, four shown swatches need 2 * 70 + 3 * 116
  // = 488.
  for (ColorButton* b : buttons) shown += b->node()->activeSelf() ? 1 : 0;
  // A palette narrower than its view stands in the middle of it.
  float width = 2.0f * margin + spacing * static_cast<float>(std::max(shown - 1, 0));
  float x = margin;
  if (scroll) {
    RectTransform* view = scroll->viewport ? scroll->viewport.get() : scroll->GetComponent<RectTransform>();
    if (view && view->size().x > width) {
      // In a view 600 wide, a palette of 488 starts (600 - 488) / 2 = 56 further right, at 126.
      // The content then takes the view's full width.
      x += (view->size().x - width) * 0.5f;
      width = view->size().x;
    }
  }
  for (ColorButton* b : buttons) {
    if (!b->node()->activeSelf()) continue;
    if (auto* rt = b->GetComponent<RectTransform>()) {
      rt->SetAnchoredPosition({x, rt->anchoredPosition().y});
    }
    x += spacing;
  }
  // The selection ring stays on the chosen swatch (the first one before any choice).
  DrawManager* dm = DrawManager::get();
  Node* ring = dm ? dm->colorSelectionOutline.get() : nullptr;
  Node* chosen = dm && dm->lastSelectedObject ? dm->lastSelectedObject.get() : nullptr;
  for (ColorButton* b : buttons) {
    // Takes the first shown swatch and then keeps it, since chosen is no longer null on later
    // rounds.
    if (!chosen && b->node()->activeSelf()) chosen = b->node();
  }
  // Anchored positions are relative to the parent, so the ring moves only when it is a sibling of
  // the chosen swatch. This has to follow the loop that places the swatches, or the ring would
  // land on the old position.
  if (ring && chosen && ring->Parent() == chosen->Parent()) {
    auto* from = chosen->GetComponent<RectTransform>();
    if (auto* to = ring->GetComponent<RectTransform>(); from && to) to->SetAnchoredPosition(from->anchoredPosition());
  }
  if (scroll && scroll->content) {
    scroll->content->SetSizeDelta({width, scroll->content->sizeDelta().y});
  }
}

void ColorShopModule::FocusOnButton(Node* button) {
  if (colorFocused || !button) return;
  colorFocused = true;
  // This list feeds the logged count alone; the focus depends on the button passed in.
  std::vector<ColorButton*> shown;
  for (ColorButton* b : node()->GetComponentsInChildren<ColorButton>(true)) {
    if (b->node()->activeInHierarchy()) shown.push_back(b);
  }
  Log::Info("Color count:" + std::to_string(shown.size()));
  Log::Info("Color " + button->name());
  StartSequence(Focus(button));
}

}  // namespace ib
