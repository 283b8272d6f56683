// The curve of the shipped levels as a player meets it: every power-up, level object and enemy
// kind comes in alone before it is mixed with the others, the chest room opens every few levels,
// and the rewards grow along the way.

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "combat/EnemySpawnPoint.h"
#include "flow/LevelList.h"
#include "flow/LevelView.h"
#include "meta/Powerup.h"
#include "platform/core/Application.h"
#include "platform/core/TemplateLibrary.h"

namespace ib::test {
namespace {

// What a player finds in one layout.
struct LevelContents {
  std::string name;
  std::set<std::string> objects;               // level object kinds ("crates", "lava", ...)
  std::set<std::string> powerups;              // power-up kinds lying in the level
  std::vector<std::vector<std::string>> waves;  // enemy templates of each wave, in layout order
  int keys = 0;
  int multiplier = 3;
  int reward = 0;
  bool boss = false;
};

const char* const kPlainEnemy = "Enemy_Stickman";

// The level objects a player learns, by the component that carries each one's rule.
const std::map<std::string, std::string>& ObjectKinds() {
  static const std::map<std::string, std::string> kinds = {
      {"TargetController", "targets"},   {"CrateController", "crates"},      {"RandomBoxController", "mystery boxes"},
      {"MoneyBlock", "money blocks"},    {"QuarnCoin", "coins"},             {"ChestKey", "chest keys"},
      {"KillerTrigger", "killer zones"}, {"LavaTrigger", "lava"},            {"BridgeController", "moving bridges"},
  };
  return kinds;
}

void TagsUnder(const Node& n, const std::string& tag, int& found) {
  if (n.CompareTag(tag)) ++found;
  for (const auto& child : n.Children()) TagsUnder(*child, tag, found);
}

LevelContents ContentsOf(const std::string& name, const Node& root) {
  LevelContents c;
  c.name = name;
  for (Component* part : root.GetComponentsInChildren<Component>(true)) {
    auto kind = ObjectKinds().find(part->TypeName());
    if (kind != ObjectKinds().end()) c.objects.insert(kind->second);
    if (std::string_view(part->TypeName()) == "ChestKey") ++c.keys;
    if (auto* p = dynamic_cast<Powerup*>(part)) c.powerups.insert(EnumName(p->powerType));
  }
  if (auto* view = root.GetComponent<LevelView>()) {
    int water = 0;
    TagsUnder(root, view->waterColliderTag, water);
    if (water > 0) c.objects.insert("water");
    c.multiplier = view->levelRewardMultiplier;
    c.reward = view->levelReward;
    c.boss = dynamic_cast<BossLevelView*>(view) != nullptr;
  }
  for (auto* point : root.GetComponentsInChildren<EnemySpawnPoint>(true)) {
    std::vector<std::string> kinds;
    for (auto& group : point->enemyGroups) {
      if (group.enemyCount > 0) kinds.push_back(group.enemyType.name);
    }
    c.waves.push_back(kinds);
  }
  return c;
}

std::string Joined(const std::vector<std::string>& items) {
  std::string out;
  for (const std::string& s : items) out += (out.empty() ? "" : ", ") + s;
  return out;
}

// One line for each place where the curve asks a player to learn two new things at once: a
// level with more than one power-up or level object not met before, or a new enemy kind whose
// first wave brings anything but itself and plain stickmen.
std::vector<std::string> IntroductionFaults(const std::vector<LevelContents>& levels) {
  std::vector<std::string> faults;
  std::set<std::string> metPowerups, metObjects, metEnemies = {kPlainEnemy};
  auto fresh = [](const std::set<std::string>& found, const std::set<std::string>& met) {
    std::vector<std::string> out;
    for (const std::string& s : found) {
      if (!met.count(s)) out.push_back(s);
    }
    return out;
  };
  for (std::size_t i = 0; i < levels.size(); ++i) {
    const LevelContents& l = levels[i];
    const std::string where = "level " + std::to_string(i + 1) + " " + l.name;
    if (auto newPowerups = fresh(l.powerups, metPowerups); newPowerups.size() > 1) {
      faults.push_back(where + " brings new power-ups together: " + Joined(newPowerups));
    }
    if (auto newObjects = fresh(l.objects, metObjects); newObjects.size() > 1) {
      faults.push_back(where + " brings new objects together: " + Joined(newObjects));
    }
    for (std::size_t w = 0; w < l.waves.size(); ++w) {
      const std::set<std::string> kinds(l.waves[w].begin(), l.waves[w].end());
      const std::vector<std::string> newKinds = fresh(kinds, metEnemies);
      if (!newKinds.empty() && kinds.size() > newKinds.size() + (kinds.count(kPlainEnemy) ? 1 : 0)) {
        faults.push_back(where + " wave " + std::to_string(w) + " mixes its new " + Joined(newKinds) +
                         " with kinds met before");
      } else if (newKinds.size() > 1) {
        faults.push_back(where + " wave " + std::to_string(w) + " brings new kinds together: " + Joined(newKinds));
      }
      metEnemies.insert(kinds.begin(), kinds.end());
    }
    metPowerups.insert(l.powerups.begin(), l.powerups.end());
    metObjects.insert(l.objects.begin(), l.objects.end());
  }
  return faults;
}

// The shown levels after which the chest room opens on a fresh start when every key is taken:
// three keys open it, and keys beyond three are carried to the next visit.
std::vector<int> ChestRoomLevels(const std::vector<LevelContents>& levels) {
  std::vector<int> opened;
  int held = 0;
  for (std::size_t i = 0; i < levels.size(); ++i) {
    held += levels[i].keys;
    if (held >= 3) {
      held -= 3;
      opened.push_back(static_cast<int>(i) + 1);
    }
  }
  return opened;
}

LevelContents Level(std::string name, std::set<std::string> objects, std::set<std::string> powerups,
                    std::vector<std::vector<std::string>> waves) {
  LevelContents l;
  l.name = std::move(name);
  l.objects = std::move(objects);
  l.powerups = std::move(powerups);
  l.waves = std::move(waves);
  return l;
}

TEST(LevelCurveRules, FlagTwoNewThingsAtOnceAndNothingElse) {
  const LevelContents first = Level("First", {"coins"}, {"HEALTH"}, {{kPlainEnemy}});
  struct Case {
    const char* what;
    LevelContents next;
    std::string fault;  // empty: none
  } cases[] = {
      {"one new of each", Level("Next", {"coins", "lava"}, {"HEALTH", "SHIELD"}, {{kPlainEnemy, "Enemy_Pusher"}}), ""},
      {"two new power-ups", Level("Next", {}, {"SHIELD", "MAGNET", "HEALTH"}, {}),
       "level 2 Next brings new power-ups together: MAGNET, SHIELD"},
      {"two new objects", Level("Next", {"coins", "crates", "lava"}, {}, {}),
       "level 2 Next brings new objects together: crates, lava"},
      {"two new kinds in one wave", Level("Next", {}, {}, {{kPlainEnemy}, {"Enemy_Jumper", "Enemy_Pusher"}}),
       "level 2 Next wave 1 brings new kinds together: Enemy_Jumper, Enemy_Pusher"},
      {"two new kinds in their own waves", Level("Next", {}, {}, {{"Enemy_Boss"}, {"Enemy_Plant", "Enemy_Plant"}}), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::vector<std::string> faults = IntroductionFaults({first, c.next});
    if (c.fault.empty()) {
      EXPECT_TRUE(faults.empty()) << faults.front();
    } else {
      EXPECT_EQ(faults, std::vector<std::string>{c.fault});
    }
  }
  // A kind met before may be mixed freely; a new one may not join it.
  const LevelContents pushers = Level("Pushers", {}, {}, {{"Enemy_Pusher", kPlainEnemy}});
  EXPECT_TRUE(IntroductionFaults({first, pushers, Level("Mix", {}, {}, {{"Enemy_Pusher", kPlainEnemy}})}).empty());
  EXPECT_EQ(IntroductionFaults({first, pushers, Level("Mix", {}, {}, {{"Enemy_Pusher", "Enemy_Boxer"}})}),
            std::vector<std::string>{"level 3 Mix wave 0 mixes its new Enemy_Boxer with kinds met before"});
}

TEST(LevelCurveRules, TheChestRoomOpensOnTheThirdKeyAndCarriesTheRest) {
  const int keys[] = {1, 1, 0, 2, 1, 0, 2};
  std::vector<LevelContents> levels(std::size(keys));
  for (std::size_t i = 0; i < levels.size(); ++i) levels[i].keys = keys[i];
  // 1, 2, (2), 4 -> open, carry 1; 2; (2); 4 -> open, carry 1.
  EXPECT_EQ(ChestRoomLevels(levels), (std::vector<int>{4, 7}));
  EXPECT_TRUE(ChestRoomLevels({}).empty());
}

class LevelCurveTest : public FlowTest {
 protected:
  LevelCurveTest() {
    engine->Templates().AddFolder(Application::contentPath + "/templates");
    engine->Templates().AddFolder(Application::contentPath + "/levels");
    for (auto& ref : LevelList::Read(LevelList::DefaultFile())) {
      const Node* root = engine->Templates().Get(ref.name);
      if (root) shipped.push_back(ContentsOf(ref.name, *root));
    }
  }
  std::vector<LevelContents> shipped;
};

TEST_F(LevelCurveTest, EveryPowerupObjectAndEnemyKindComesInAlone) {
  ASSERT_GE(shipped.size(), 20u);
  const std::vector<std::string> faults = IntroductionFaults(shipped);
  EXPECT_TRUE(faults.empty()) << Joined(faults);
  // Level 1 teaches walking, shooting and coins; the twelve power-ups are all met by level 13.
  EXPECT_EQ(shipped[0].objects, std::set<std::string>{"coins"});
  EXPECT_LE(shipped[0].powerups.size(), 1u);
  std::set<std::string> met;
  for (std::size_t i = 0; i < 13; ++i) met.insert(shipped[i].powerups.begin(), shipped[i].powerups.end());
  EXPECT_EQ(met.size(), 12u);
  std::set<std::string> objects;
  for (const LevelContents& l : shipped) objects.insert(l.objects.begin(), l.objects.end());
  EXPECT_EQ(objects.size(), ObjectKinds().size() + 1) << "every object kind, and water, is met";
}

TEST_F(LevelCurveTest, TheChestRoomOpensWithinTenLevelsAndThenEveryFewLevels) {
  ASSERT_GE(shipped.size(), 20u);
  const std::vector<LevelContents> first20(shipped.begin(), shipped.begin() + 20);
  const std::vector<int> opened = ChestRoomLevels(first20);
  ASSERT_FALSE(opened.empty());
  EXPECT_LE(opened.front(), 10);
  for (std::size_t i = 1; i < opened.size(); ++i) {
    EXPECT_GE(opened[i] - opened[i - 1], 3) << "after level " << opened[i - 1];
    EXPECT_LE(opened[i] - opened[i - 1], 5) << "after level " << opened[i - 1];
  }
  EXPECT_GE(opened.back(), 15) << "it keeps opening through the twentieth level";
}

TEST_F(LevelCurveTest, RewardsGrowAlongTheCurve) {
  ASSERT_GE(shipped.size(), 20u);
  int lastNormal = 0;
  for (std::size_t i = 0; i < 20; ++i) {
    const LevelContents& l = shipped[i];
    SCOPED_TRACE(l.name);
    if (l.boss || l.multiplier == 5) {
      // Bonus and boss levels pay more than the level before them.
      EXPECT_GT(l.reward, lastNormal);
    } else {
      EXPECT_GE(l.reward, lastNormal) << "a normal level pays no less than the one before";
      lastNormal = l.reward;
    }
  }
  EXPECT_TRUE(shipped[9].boss && shipped[19].boss) << "a boss on every tenth level";
}

}  // namespace
}  // namespace ib::test
