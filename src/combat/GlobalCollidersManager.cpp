/*
 * Picks one of three lists of nodes by the kind of the current level and activates its entries,
 * once, at the start. The other two lists are left untouched.
 */
#include "combat/GlobalCollidersManager.h"

#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(GlobalCollidersManager);

void GlobalCollidersManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("normalLevelColliders", normalLevelColliders);
  v.Field("bonusLevelColliders", bonusLevelColliders);
  v.Field("bossLevelColliders", bossLevelColliders);
}

void GlobalCollidersManager::Start() {
  GameManager* gm = GameManager::get();
  LevelView* level = gm ? gm->currentLevel.get() : nullptr;
  std::vector<Ref<Node>>* chosen = &normalLevelColliders;
  // The boss test comes first, so a boss level whose multiplier is 5 still gets the boss walls.
  // With no level the cast gives null and the normal list stays chosen.
  if (dynamic_cast<BossLevelView*>(level)) {
    chosen = &bossLevelColliders;
  } else if (level && level->levelRewardMultiplier == 5) {
    chosen = &bonusLevelColliders;
  }
  for (Ref<Node>& n : *chosen) {
    if (n) n->SetActive(true);
  }
}

}  // namespace ib
