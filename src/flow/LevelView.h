#pragma once
// The root component of every level layout template: what the player draws in this level,
// its waves, its reward and multiplier, the damage of a hit, its water volumes and its coins.
// BossLevelView marks a boss level and carries the boss's loot.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "combat/EnemyWave.h"
#include "combat/PlayerTarget.h"
#include "meta/QuarnCoin.h"
#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace ib {

class LevelView : public Component {
  IB_COMPONENT(LevelView)
 public:
  bool drawCharacter = true;
  bool drawWeapon = false;
  std::vector<EnemyWave> levelWaves;
  // 5 marks a bonus level, 4 a special level.
  int levelRewardMultiplier = 3;
  int levelReward = 20;
  // Whether the item-progress screen follows a win.
  bool isKeepLoseLevel = true;
  // What one projectile hit takes from an enemy in this level.
  float weaponDamageMultiplier = 1.0f;
  std::string waterColliderTag = "WaterCollider";
  float minWaterScale = 0.3f;

  // Gathered when the level starts.
  std::vector<Ref<PlayerTarget>> playerTargets;
  std::vector<Ref<Node>> waterColliders;
  std::vector<glm::vec3> waterCollidersOriginalScale;
  bool waterCollidersShrinked = false;
  std::vector<Ref<QuarnCoin>> cachedCoins;

  void Fields(FieldVisitor& v) override;
  void Start() override;

  // The hero was sent into the level: the coins appear, and a bonus level counts as played.
  void OnCharacterSend();
  // Shows every coin of the layout.
  void ShowCoins();
  // Hides every coin of the layout (while the player draws).
  void HideCoins();
  // Narrows the water volumes (the size power-up): 0.2 seconds to minWaterScale across.
  void ShrinkWaterColliders();
  // Gives the water volumes their width back over 0.3 seconds.
  void ExpandWaterColliders();

 protected:
  void StartLayout();

 private:
  void SetCoinsActive(bool active);
  void KillWaterTweens();
  std::vector<Tween> waterTweens_;
  bool coinsGathered_ = false;
};

class BossLevelView : public LevelView {
  IB_COMPONENT(BossLevelView)
 public:
  // Empty for no loot, a whole number for coins, otherwise a weapon's or a colour's item name.
  std::string bossLoot;

  void Fields(FieldVisitor& v) override;
  // Starts like any layout, then shows the boss banner.
  void Start() override;
};

}  // namespace ib
