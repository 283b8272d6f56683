#include "combat/RadialExplosion.h"

#include "combat/Projectile.h"
#include "combat/Stickman.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(RadialExplosion);

namespace {
constexpr float kBlastDamage = 3.0f;
}

void RadialExplosion::OnTriggerEnter(Collider* other) {
  // Every shape counts: a big enemy made of several shapes takes the blast several times.
  if (Stickman* enemy = other ? EnemyAmongParents(other->node()) : nullptr) enemy->GetDamage(kBlastDamage, node());
}

}  // namespace ib
