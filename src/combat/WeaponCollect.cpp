#include "combat/WeaponCollect.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(WeaponCollect);

void WeaponCollect::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("weaponType", weaponType);
}

void WeaponCollect::OnTriggerEnter(Collider* other) {
  if (IsDestroyed() || node()->IsDestroyed() || !other) return;
  StickmanDefender* hero = other->node() ? other->node()->GetComponentInParent<StickmanDefender>() : nullptr;
  if (!hero) return;
  Engine* engine = this->engine();
  const Node* throwable = engine ? engine->Templates().Get(weaponType.name) : nullptr;
  if (!throwable) {
    Log::Warning("(WeaponCollect) the pick-up " + node()->name() + " holds no weapon");
    return;
  }
  // The template itself is what the hero clones from now on; it lives as long as the library.
  hero->currentProjectile = const_cast<Node*>(throwable);
  Destroy(node());
}

}  // namespace ib
