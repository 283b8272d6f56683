/*
 * Turns the hero's first body contact with a zone into a single call. A finish line reports to
 * GameManager, and another zone asks EnemyController for a wave. The alreadyCalled flag serves
 * both kinds.
 */
#include "combat/OnDefenderEnterTrigger.h"

#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/HeroShape.h"
#include "combat/StickmanDefender.h"
#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(OnDefenderEnterTrigger);

void OnDefenderEnterTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("isFinishLine", isFinishLine);
  v.Field("alreadyCalled", alreadyCalled);
}

void OnDefenderEnterTrigger::Awake() {
  if (!isFinishLine) return;
  glm::vec3 scale = node()->LocalScale();
  scale.x *= 2.0f;
  node()->SetLocalScale(scale);
}

void OnDefenderEnterTrigger::OnTriggerEnter(Collider* other) {
  if (alreadyCalled || !other) return;
  CharacterManager* characters = CharacterManager::get();
  StickmanDefender* hero = characters ? characters->currentGroundDefender.get() : nullptr;
  if (!hero || HeroOfBodyShape(other) != hero) return;
  // Spent before the dispatch, so a second body shape of the hero entering later is ignored; the
  // zone stays spent even when the manager it needs is absent.
  alreadyCalled = true;
  if (isFinishLine) {
    if (GameManager* gm = GameManager::get()) {
      gm->OnFinishLineReached();
    } else {
      Log::Warning("(OnDefenderEnterTrigger) no level controller: the finish line ends nothing");
    }
  } else if (EnemyController* enemies = EnemyController::get()) {
    enemies->SpawnNextWave();
  }
}

}  // namespace ib
