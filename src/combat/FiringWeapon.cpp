#include "combat/FiringWeapon.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(FiringWeapon);

void FiringWeapon::Fields(FieldVisitor& v) {
  Weapon::Fields(v);
  v.Field("bulletPrefab", bulletPrefab);
}

const Node* FiringWeapon::BulletTemplate() const {
  // Asked of a gun in the scene, or of the weapon's template itself (which lives in no scene).
  Engine* engine = this->engine() ? this->engine() : Engine::Running();
  const Node* bullet = engine && !bulletPrefab.empty() ? engine->Templates().Get(bulletPrefab.name) : nullptr;
  if (!bullet) Log::Warning("(FiringWeapon) the gun " + node()->name() + " has no bullet");
  return bullet;
}

}  // namespace ib
