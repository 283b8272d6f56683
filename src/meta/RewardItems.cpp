/*
 * Finds shop items by name in the draw manager's two panels, draws their pictures and keeps their
 * state in the player preferences. Two keys hold an item's state: the lock key, where 0 means
 * owned, and the passed key, written when the player declines. Grant changes both, Pass writes
 * only the second and Owned reads only the first.
 */
#include "meta/RewardItems.h"

#include "creation/DrawManager.h"
#include "meta/ColorButton.h"
#include "meta/ShopRules.h"
#include "meta/WeaponButton.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace ib::rewarditems {

// Weapons are searched before colours, so a weapon wins if both carry the name. An empty name is
// refused early, as it would match a button whose name was not filled in.
ShopButton* Find(const std::string& itemName) {
  DrawManager* dm = DrawManager::get();
  if (!dm || itemName.empty()) return nullptr;
  if (dm->premadeWeaponsPanel) {
    for (WeaponButton* w : dm->premadeWeaponsPanel->GetComponentsInChildren<WeaponButton>(true)) {
      if (w->itemName == itemName) return w;
    }
  }
  if (dm->colorsPalette) {
    for (ColorButton* c : dm->colorsPalette->GetComponentsInChildren<ColorButton>(true)) {
      if (c->itemName == itemName) return c;
    }
  }
  return nullptr;
}

void ShowPicture(ShopButton* item, Node* holder, float scale) {
  if (!holder) return;
  // Runs from the last child down, so the indices still to come stay valid whether or not a child
  // leaves the list at once. The holder is emptied before the item is checked, so a null item
  // leaves no old picture.
  for (std::size_t c = holder->ChildCount(); c > 0; --c) Destroy(holder->Child(c - 1));
  Engine* engine = holder->engine();
  if (!item || !engine) return;
  if (auto* colour = dynamic_cast<ColorButton*>(item)) {
    // A colour shows as a round drop of its paint.
    Node* swatch = engine->CreateNode("Swatch", holder);
    auto* rt = swatch->AddComponent<RectTransform>();
    rt->SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // The drop measures 100 units at scale 1, so a scale of 0.5 gives 50 by 50.
    rt->SetSizeDelta(glm::vec2(100.0f * scale));
    auto* image = swatch->AddComponent<Image>();
    image->SetSprite(SpriteShape::Circle);
    image->SetColor(colour->PaintColor());
    image->raycastTarget = false;
    return;
  }
  Node* icon = item->GetIcon();
  if (!icon) return;
  // Works on a copy, so the tint and scale set below leave the shop button's own icon alone.
  Node* copy = engine->Templates().InstantiateCopy(*icon, holder);
  // The strip shows a locked weapon as a dark silhouette; the reward shows it in full colour.
  for (Image* img : copy->GetComponentsInChildren<Image>(true)) img->tint = glm::vec4(1.0f);
  copy->SetLocalScale(glm::vec3(scale));
  if (auto* rt = copy->GetComponent<RectTransform>()) rt->SetAnchoredPosition({0.0f, 0.0f});
}

void Grant(const std::string& itemName) {
  // Lives until the end of the function, so both key changes belong to one batch.
  PlayerPrefs::Batch together;
  PlayerPrefs::SetInt(shop::LockedKey(itemName), 0);
  PlayerPrefs::DeleteKey(shop::PassedItemKey(itemName));
}

void Pass(const std::string& itemName) { PlayerPrefs::SetString(shop::PassedItemKey(itemName), "Yes"); }

// The default of 1 makes an item with no stored key count as locked.
bool Owned(const std::string& itemName) { return PlayerPrefs::GetInt(shop::LockedKey(itemName), 1) == 0; }

}  // namespace ib::rewarditems
