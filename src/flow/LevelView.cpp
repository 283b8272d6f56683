/*
 * Runs the parts of a level layout that change during play: its coins and its water volumes.
 * StartLayout, shared by both Start methods, collects targets and water and removes the coins of a
 * bonus level already played. The coin and water methods are also registered by name. Water
 * methods work on the lists StartLayout filled, so they do nothing before it has run, while coins
 * are gathered on the first show or hide.
 */
#include "flow/LevelView.h"

#include "flow/GameManager.h"
#include "flow/LevelIndices.h"
#include "flow/UIManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(LevelView);
IB_REGISTER_COMPONENT(BossLevelView);

IB_AT_STARTUP(RegisterLevelViewCalls) {
  ComponentRegistry::RegisterBase(BossLevelView::kTypeName, LevelView::kTypeName);
  RegisterMethod<LevelView>("OnCharacterSend", &LevelView::OnCharacterSend);
  RegisterMethod<LevelView>("ShowCoins", &LevelView::ShowCoins);
  RegisterMethod<LevelView>("HideCoins", &LevelView::HideCoins);
  RegisterMethod<LevelView>("ShrinkWaterColliders", &LevelView::ShrinkWaterColliders);
  RegisterMethod<LevelView>("ExpandWaterColliders", &LevelView::ExpandWaterColliders);
}

namespace {

// The running controller's index wins; the stored one, 1 by default, serves a scene without a
// controller.
int ShownLevel() {
  if (GameManager* gm = GameManager::get()) return gm->currentFakeLevelIndex;
  return PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1);
}

}  // namespace

void LevelView::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("drawCharacter", drawCharacter);
  v.Field("drawWeapon", drawWeapon);
  v.Field("levelWaves", levelWaves);
  v.Field("levelRewardMultiplier", levelRewardMultiplier);
  v.Field("levelReward", levelReward);
  v.Field("isKeepLoseLevel", isKeepLoseLevel);
  v.Field("weaponDamageMultiplier", weaponDamageMultiplier);
  v.Field("waterColliderTag", waterColliderTag);
  v.Field("minWaterScale", minWaterScale);
}

void LevelView::Start() { StartLayout(); }

void LevelView::StartLayout() {
  playerTargets.clear();
  for (PlayerTarget* t : node()->GetComponentsInChildren<PlayerTarget>(true)) playerTargets.push_back(t);

  // Water volumes may sit anywhere in the scene, not only in the layout.
  waterColliders.clear();
  // Runs parallel to waterColliders: entry i is the scale of volume i, so both are cleared and
  // filled together.
  waterCollidersOriginalScale.clear();
  if (Engine* e = engine()) {
    for (auto& root : e->Roots()) {
      root->ForEachNode([&](Node* n) {
        // Water that is inactive at this moment is left out, and later shrinking or widening will
        // not touch it.
        if (n->activeInHierarchy() && !n->IsDestroyed() && n->CompareTag(waterColliderTag)) {
          waterColliders.push_back(n);
          waterCollidersOriginalScale.push_back(n->LocalScale());
        }
      });
    }
  }

  // A bonus level's coins are there once per shown level, not again after a loss.
  if (levelRewardMultiplier == 5 && PlayerPrefs::GetInt(LevelKeys::kBonusLevelPlayed, 0) == ShownLevel()) {
    for (QuarnCoin* coin : node()->GetComponentsInChildren<QuarnCoin>(true)) Destroy(coin->node());
  }
}

void LevelView::OnCharacterSend() {
  ShowCoins();
  // Sent at shown level 7, this stores 7. A reload at level 7 then matches in StartLayout and the
  // coins go; at level 8 they stay.
  if (levelRewardMultiplier == 5) PlayerPrefs::SetInt(LevelKeys::kBonusLevelPlayed, ShownLevel());
}

void LevelView::ShowCoins() { SetCoinsActive(true); }

void LevelView::HideCoins() { SetCoinsActive(false); }

void LevelView::SetCoinsActive(bool active) {
  // The layout is searched once; later calls reuse the list and skip coins destroyed since, such
  // as those StartLayout removed.
  if (!coinsGathered_) {
    coinsGathered_ = true;
    for (QuarnCoin* coin : node()->GetComponentsInChildren<QuarnCoin>(true)) {
      if (!coin->node()->IsDestroyed()) cachedCoins.push_back(coin);
    }
  }
  for (auto& coin : cachedCoins) {
    if (coin && !coin->node()->IsDestroyed()) coin->node()->SetActive(active);
  }
}

void LevelView::ShrinkWaterColliders() {
  if (waterCollidersShrinked) return;
  // Set before the tweens finish, so ExpandWaterColliders can already reverse a narrowing that is
  // still under way.
  waterCollidersShrinked = true;
  KillWaterTweens();
  for (auto& water : waterColliders) {
    if (water) waterTweens_.push_back(DOScaleX(water.get(), minWaterScale, 0.2f));
  }
}

void LevelView::ExpandWaterColliders() {
  if (!waterCollidersShrinked) return;
  KillWaterTweens();
  for (std::size_t i = 0; i < waterColliders.size() && i < waterCollidersOriginalScale.size(); ++i) {
    // Aims at the scale recorded at start, not the current one, so an interrupted narrowing still
    // ends at full size.
    if (Node* water = waterColliders[i].get()) waterTweens_.push_back(DOScale(water, waterCollidersOriginalScale[i], 0.3f));
  }
  waterCollidersShrinked = false;
}

// A new change of the water replaces one still running (taken again while it widens).
void LevelView::KillWaterTweens() {
  for (Tween& t : waterTweens_) t.Kill();
  waterTweens_.clear();
}

void BossLevelView::Fields(FieldVisitor& v) {
  LevelView::Fields(v);
  v.Field("bossLoot", bossLoot);
}

// The layout is set up first, so a missing screen flow costs only the banner and a warning.
void BossLevelView::Start() {
  StartLayout();
  GameManager* gm = GameManager::get();
  if (gm && gm->uIManager) {
    gm->uIManager->ShowBossLevel();
  } else {
    Log::Warning("(BossLevelView) no screen flow to show the boss banner");
  }
}

}  // namespace ib
