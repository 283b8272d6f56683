#pragma once
// A ready-made weapon of the weapon strip. Pressed while unlocked, it hands its weapon to the
// drawing controller. Locked, it shows its icon as a dark silhouette lifted above its label:
// the price, the videos still to watch, or where it is won; only a video weapon reacts to a
// press. A weapon declined on a reward screen is offered again for one video ("Free!").

#include "meta/ShopButton.h"

namespace ib {

class WeaponButton : public ShopButton {
  IB_COMPONENT(WeaponButton)
 public:
  TemplateRef weaponPrefab;
  // The weapon's name, which gives its place to the price label while the item is locked.
  Ref<Node> nameLabel;
  // How far the icon rises while the item is locked (widget units).
  float lockedIconLift = 6.0f;
  glm::vec4 lockedIconTint{0.16f, 0.15f, 0.22f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  bool IsWeapon() const override { return true; }

 protected:
  void SetupByType() override;
  void SetLockImage() override;
  void SelectItem() override;
  void SetupKind() override;
  void ShowUnlocked() override;

 private:
  void ShowIcon(bool locked);
  void SetBackground(bool locked);
  glm::vec2 iconPosition_{0.0f};
};

}  // namespace ib
