/*
 * Gives shootable targets their shared ways to leave a level: dropping off the current level's
 * target list, destroying their node and placing effects where they stand.
 */
#include "combat/PlayerTarget.h"

#include <algorithm>

#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(PlayerTarget);

IB_AT_STARTUP(RegisterPlayerTargetCalls) {
  RegisterMethod<PlayerTarget>("DestroySelf", &PlayerTarget::DestroySelf);
  RegisterMethod<PlayerTarget>("RemoveFromTargets", &PlayerTarget::RemoveFromTargets);
}

void PlayerTarget::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("deathParticles", deathParticles);
  v.Field("scoreParticles", scoreParticles);
  v.Field("hitsToDestroy", hitsToDestroy);
  v.Field("OnPlayerTargetHit", OnPlayerTargetHit);
}

// Leaves the level's list alone, so call RemoveFromTargets first.
void PlayerTarget::DestroySelf() { Destroy(node()); }

void PlayerTarget::RemoveFromTargets() {
  GameManager* gm = GameManager::get();
  LevelView* level = gm ? gm->currentLevel.get() : nullptr;
  if (!level) return;
  // Sweeps out empty references along with this target; calling it again finds nothing of this
  // target to erase.
  std::erase_if(level->playerTargets, [this](const Ref<PlayerTarget>& t) { return !t || t.get() == this; });
}

void PlayerTarget::SpawnAtTarget(const TemplateRef& effect) const {
  if (Engine* e = engine()) e->Templates().InstantiateAt(effect, node()->Position());
}

}  // namespace ib
