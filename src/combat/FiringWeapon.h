#pragma once
// A gun: the hero keeps it in the hand and fires its bullets instead of throwing it.

#include "combat/Weapon.h"

namespace ib {

class FiringWeapon : public Weapon {
  IB_COMPONENT(FiringWeapon)
 public:
  // The bullet the hero fires from the gun's position.
  TemplateRef bulletPrefab;

  void Fields(FieldVisitor& v) override;
  // The bullet template's root (outside the scene), to clone for each shot; null when missing.
  const Node* BulletTemplate() const;
};

}  // namespace ib
