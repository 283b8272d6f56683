#pragma once
// The two shop strips of the drawing screen: the weapon strip (a horizontal scroll view of
// WeaponButton) and the colour palette (a horizontal scroll view of ColorButton, which also
// packs its shown swatches side by side, since locked colours that cannot be had are left out).
// Each scrolls to the first item that greets the player with a new-item badge.

#include <glm/glm.hpp>

#include "meta/IFocusableShop.h"
#include "platform/core/Component.h"
#include "platform/render/UiDrawList.h"
#include "platform/ui/UiEnums.h"

namespace ib {

class ScrollRect;

class ShopModule : public Component, public IFocusableShop {
  IB_COMPONENT(ShopModule)
 public:
  // The backgrounds of a locked and an unlocked weapon (colours of the button's image), and the
  // badge shape of a weapon a video unlocks.
  glm::vec4 lockedSprite{0.80f, 0.80f, 0.86f, 1.0f};
  glm::vec4 unlockedSprite{0.93f, 0.94f, 0.99f, 1.0f};
  SpriteShape videoSprite = SpriteShape::IconPlay;
  TemplateRef notificationPrefab{"NewItemBadge"};
  TemplateRef focusParticles;
  bool buttonFocused = false;

  void Fields(FieldVisitor& v) override;
  // Glides the strip until the button is in the middle (once), then plays the focus particles.
  void FocusOnButton(Node* button) override;

 private:
  Task Focus(Ref<Node> button);
};

class ColorShopModule : public Component, public IFocusableShop {
  IB_COMPONENT(ColorShopModule)
 public:
  TemplateRef notificationPrefab{"NewItemBadge"};
  bool colorFocused = false;
  // The distance between the middles of two swatches, and the first one's from the left edge.
  float spacing = 116.0f;
  float margin = 70.0f;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  // Glides the palette until the swatch is in the middle (once).
  void FocusOnButton(Node* button) override;
  // The swatches shown changed: they are packed again before the frame is drawn.
  void SetDirty() { dirty_ = true; }
  // Packs the shown swatches side by side and sizes the content to them.
  void LayOut();

 private:
  Task Focus(Ref<Node> button);
  bool dirty_ = true;
};

}  // namespace ib
