/*
 * Parents the hero to this node while its colliders overlap the trigger, and counts those
 * colliders in riderShapes_. Leaving, a change of rider and destruction all go through Release,
 * which undoes both the parenting and the moveByTransform switch on CharacterManager.
 */
#include "combat/BridgeController.h"

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(BridgeController);

StickmanDefender* BridgeController::HeroOf(Collider* other) {
  return other ? other->node()->GetComponentInParent<StickmanDefender>() : nullptr;
}

void BridgeController::OnTriggerEnter(Collider* other) {
  StickmanDefender* hero = HeroOf(other);
  if (!hero) return;
  if (rider_.get() != hero) {
    Release();
    rider_ = hero;
    riderShapes_ = 0;
  }
  // A hero with two colliders brings the count to 2; the first exit leaves 1 and the ride goes on,
  // the second reaches 0 and releases it.
  ++riderShapes_;
  if (CharacterManager* characters = CharacterManager::get()) characters->moveByTransform = true;
  if (hero->node()->Parent() != node()) hero->node()->SetParent(node());
}

void BridgeController::OnTriggerExit(Collider* other) {
  StickmanDefender* hero = HeroOf(other);
  if (!hero || rider_.get() != hero) return;
  if (--riderShapes_ > 0) return;
  Release();
}

void BridgeController::OnDestroy() { Release(); }

void BridgeController::Release() {
  riderShapes_ = 0;
  StickmanDefender* hero = rider_.get();
  rider_ = Ref<StickmanDefender>();
  if (!hero) return;
  if (CharacterManager* characters = CharacterManager::get()) characters->moveByTransform = false;
  // A hero that has been given another parent in the meantime keeps it.
  if (hero->node()->Parent() == node() && !hero->node()->IsDestroyed()) hero->node()->SetParent(nullptr);
}

}  // namespace ib
