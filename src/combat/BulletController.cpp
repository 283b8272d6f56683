/*
 * Ends a bullet at its first collision or when the wait begun in Start runs out, whichever comes
 * first. Both ways lead to End, where ended_ lets the particles and the destruction happen once.
 */
#include "combat/BulletController.h"

#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collision.h"

namespace ib {

IB_REGISTER_COMPONENT(BulletController);

BulletController::BulletController() = default;
BulletController::~BulletController() = default;

void BulletController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("bulletAttack", bulletAttack);
  v.Field("stickmanEnemy", stickmanEnemy);
  v.Field("delayedAutodestroy", delayedAutodestroy);
  v.Field("hitParticles", hitParticles);
}

void BulletController::Start() { StartSequence(AutoDestroy()); }

Task BulletController::AutoDestroy() {
  co_await Wait(delayedAutodestroy);
  End();
}

void BulletController::OnCollisionEnter(const Collision& c) {
  // Should another contact be reported after the bullet has ended, it must not damage the hero a
  // second time.
  if (ended_) return;
  if (StickmanDefender* hero = c.node ? c.node->GetComponentInParent<StickmanDefender>() : nullptr) {
    hero->GetDamage(bulletAttack, node());
  }
  End();
}

void BulletController::End() {
  if (ended_) return;
  // Set before anything is spawned or destroyed, so a later call from the timer or a contact
  // returns at once.
  ended_ = true;
  Engine* engine = this->engine();
  if (engine && !hitParticles.empty()) {
    engine->Templates().Instantiate(hitParticles.name, node()->Position(), glm::quat(1, 0, 0, 0));
  }
  Destroy(node());
}

}  // namespace ib
