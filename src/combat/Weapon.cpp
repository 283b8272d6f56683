/*
 * Registers the weapon component and lists its in-hand placement and grip fields after those of
 * the projectile it extends.
 */
#include "combat/Weapon.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(Weapon);

Weapon::Weapon() = default;
Weapon::~Weapon() = default;

void Weapon::Fields(FieldVisitor& v) {
  Projectile::Fields(v);
  v.Field("localRotationIngame", localRotationIngame);
  v.Field("scaleIngame", scaleIngame);
  v.Field("handler", handler);
}

}  // namespace ib
