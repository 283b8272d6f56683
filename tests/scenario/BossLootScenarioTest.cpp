// The boss loot on the shipped game, through the input layer: the boss level's loot shown
// once the boss falls, taken by video (an item, or coins that fly before the next level),
// declined, or skipped when there is nothing to give; the level won exactly once; a loot that
// names no shop item paying coins instead; and a way out without videos.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "flow/LevelView.h"
#include "meta/BossLootController.h"
#include "meta/CurrencyManager.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Plugins.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class BossLootScenario : public GameScenario {
 protected:
  BossLootController* Loot() const { return game()->bossController.get(); }
  // Plays the boss level (shown level 10) with this loot until its boss falls.
  void BossFalls(const std::string& loot) {
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
    ASSERT_TRUE(StartGame(10, DrawMode::FREE));
    auto* boss = dynamic_cast<BossLevelView*>(game()->currentLevel.get());
    ASSERT_NE(boss, nullptr);
    boss->bossLoot = loot;
    DrawAndSendHero();
    game()->TriggerBossLoot();  // what the boss's death calls
    RunSeconds(1.0f);
  }
  static int PassedEvents() {
    int n = 0;
    for (const auto& e : Analytics::Events()) n += e.op == "LevelPassed" ? 1 : 0;
    return n;
  }
  static bool Sent(const std::string& name) {
    for (const auto& e : Analytics::Events()) {
      if (e.op == "CustomEvent" && e.name == name) return true;
    }
    return false;
  }
  static int Locked(const std::string& item) { return PlayerPrefs::GetInt("IsItemLocked" + item, 1); }
};

TEST_F(BossLootScenario, AnItemTakenByVideoIsUnlockedAndTheLevelIsWonOnce) {
  struct Case {
    const char* loot;
  };
  // The three bosses' loots; the champion's bazooka is otherwise won in chests.
  for (const Case c : {Case{"WEAP_Blaster"}, Case{"Color_Gold"}, Case{"WEAP_Bazooka"}}) {
    SCOPED_TRACE(c.loot);
    NewRun();
    Analytics::ClearEvents();
    BossFalls(c.loot);
    ASSERT_TRUE(Loot()->showing());
    EXPECT_TRUE(WidgetActive("TakeLootButton"));
    EXPECT_FALSE(game()->gameEnded) << "the level waits for the loot screen";
    EXPECT_FALSE(Loot()->lootQuantityText->node()->activeSelf());
    EXPECT_GT(Loot()->itemIcon->ChildCount(), 0u) << "the item's picture shows";
    Tap("TakeLootButton");
    ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 8.0f));
    EXPECT_EQ(Locked(c.loot), 0);
    EXPECT_TRUE(Sent(std::string("LootClaimed:Item_") + c.loot));
    EXPECT_FALSE(Loot()->node()->activeSelf());
    EXPECT_EQ(PassedEvents(), 1) << "won once";
  }
}

TEST_F(BossLootScenario, CoinsTakenByVideoFlyFromTheLootAndTheNextLevelComesWithoutResults) {
  BossFalls("150");
  ASSERT_TRUE(Loot()->showing());
  EXPECT_EQ(Loot()->lootQuantityText->text, "150");
  EXPECT_FALSE(Loot()->itemIcon->activeSelf());
  const int before = CurrencyManager::get()->currentCoins();
  Tap("TakeLootButton");
  bool sawWin = false;
  ASSERT_TRUE(RunUntil(
      [&] {
        sawWin = sawWin || (game() && Screen() == "win");
        return game() && game()->currentFakeLevelIndex == 11;
      },
      10.0f));
  EXPECT_FALSE(sawWin) << "the coins lead straight to the next level";
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 0), before + 150);
  EXPECT_TRUE(Sent("LootClaimed:Coins_150"));
  EXPECT_EQ(PassedEvents(), 1) << "the boss level still counts as won, once";
}

TEST_F(BossLootScenario, DecliningMarksTheItemPassedAndShowsTheWinResults) {
  BossFalls("WEAP_Blaster");
  Tap("LeaveLootButton");
  ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 5.0f));
  EXPECT_EQ(PlayerPrefs::GetString("PassedItem_WEAP_Blaster", "Nope"), "Yes");
  EXPECT_EQ(Locked("WEAP_Blaster"), 1);
  EXPECT_EQ(PassedEvents(), 1);
}

TEST_F(BossLootScenario, NothingToGiveWinsAtOnce) {
  struct Case {
    const char* loot;
    bool owned;
  };
  for (const Case c : {Case{"", false}, Case{"WEAP_Blaster", true}}) {
    SCOPED_TRACE(c.loot);
    NewRun();
    Analytics::ClearEvents();
    PlayerPrefs::SetInt("IsItemLockedWEAP_Blaster", c.owned ? 0 : 1);
    BossFalls(c.loot);
    EXPECT_FALSE(Loot()->showing());
    EXPECT_TRUE(game()->gameEnded);
    EXPECT_EQ(PassedEvents(), 1);
  }
}

TEST_F(BossLootScenario, ALootThatNamesNoShopItemIsReportedOnceAndPaysCoins) {
  BossFalls("WEAP_Nope");
  const std::string warning =
      "(BossLootController) the boss loot \"WEAP_Nope\" is no shop item: the loot is 150 coins instead";
  EXPECT_EQ(CountLog(warning), 1);
  ASSERT_TRUE(Loot()->showing());
  EXPECT_TRUE(Loot()->lootIsMoney);
  EXPECT_EQ(Loot()->lootQuantityText->text, "150");
}

TEST_F(BossLootScenario, WithoutVideosTheButtonIsGreyAndNoThanksStillLeads) {
  adsMode = "none";
  BossFalls("WEAP_Blaster");
  ASSERT_TRUE(Loot()->showing());
  EXPECT_FALSE(Loot()->offersVideo);
  EXPECT_TRUE(Loot()->loaderIcon->activeSelf());
  Tap("TakeLootButton");
  EXPECT_TRUE(Loot()->showing()) << "no video, no loot; the screen stays";
  EXPECT_FALSE(Loot()->showingRewardedVideo);
  Tap("LeaveLootButton");
  ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 5.0f));
  EXPECT_EQ(PassedEvents(), 1);
}

TEST_F(BossLootScenario, ASecondPressWhileTheVideoRunsTakesNothingMore) {
  BossFalls("150");
  const int before = CurrencyManager::get()->currentCoins();
  Tap("TakeLootButton");
  ASSERT_TRUE(Loot()->showingRewardedVideo);
  Loot()->OnGetItButtonPress();  // the button's own call: the card over it takes a finger's taps
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == 11; }, 10.0f));
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", 0), before + 150) << "paid once";
}

}  // namespace
}  // namespace ib::test
