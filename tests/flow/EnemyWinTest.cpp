// How enemies end a level: a marked enemy's death wins a normal level at once and opens the
// boss loot on a boss level, each only once even when more marked enemies fall in the kill-all
// that follows; on a level already lost a marked enemy's death wins nothing.

#include <gtest/gtest.h>

#include "FlowTest.h"
#include "combat/EnemyController.h"
#include "combat/StickmanEnemy.h"
#include "flow/LevelView.h"
#include "persistence/CustomSettings.h"

namespace ib::test {
namespace {

// Enemies are made by hand in the loaded game scene instead of coming from spawn points, so each
// test decides how many there are and which are marked.
class EnemyWinTest : public FlowTest {
 protected:
  // Call it after LoadGame, when the scene's EnemyController exists for the enemy to register
  // with. With health 1, the 5 damage used by the tests kills in one hit.
  StickmanEnemy* Enemy(const std::string& name, bool marked) {
    auto* e = engine->CreateNode(name)->AddComponent<StickmanEnemy>();
    e->health = 1.0f;
    e->triggersWinLevelAfterDeath = marked;
    return e;
  }
  // Looked up on every call rather than kept, because each LoadGame builds a new controller.
  EnemyController* Registry() { return EnemyController::get(); }
};

// The first death must end the game within the GetDamage call itself, before any frame runs. The
// frames afterwards let the other two fall, and the second marked one must not win again.
TEST_F(EnemyWinTest, AMarkedEnemyWinsANormalLevelOnceAndTheRestFallInTheKillAll) {
  UseLayouts(2);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  GameManager* gm = LoadGame();
  StickmanEnemy* first = Enemy("Marked", true);
  Enemy("AlsoMarked", true);
  Enemy("Plain", false);
  ASSERT_EQ(Registry()->LivingEnemies().size(), 3u) << "enemies placed in the level register themselves";

  first->GetDamage(5.0f, nullptr);
  EXPECT_TRUE(gm->gameEnded);
  RunFrames(40);
  EXPECT_TRUE(Registry()->LivingEnemies().empty());
  // Three kills: the enemy hit directly and the two taken by the kill-all.
  EXPECT_EQ(Registry()->killCount, 3);
  // Counts on sendAnalyticsEvents being on. A second win from "AlsoMarked" would show up here as a
  // second event.
  EXPECT_EQ(EventNames("LevelPassed").size(), 1u);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 1);
}

TEST_F(EnemyWinTest, AMarkedEnemyOnABossLevelOpensTheLootOnce) {
  auto root = std::make_unique<Node>("BossLayout");
  root->AddComponent<BossLevelView>();
  AddLayout(std::move(root));
  GameManager* gm = LoadGame();
  // Confirms that the placed copy of the layout is still a boss view; otherwise the test would go
  // through the normal win and prove nothing about loot.
  ASSERT_NE(dynamic_cast<BossLevelView*>(gm->currentLevel.get()), nullptr);
  StickmanEnemy* boss = Enemy("Boss", true);
  Enemy("SecondBoss", true);
  Enemy("Minion", false);

  boss->GetDamage(5.0f, nullptr);
  RunFrames(60);
  EXPECT_TRUE(gm->gameEnded) << "the loot screen closes at once for now, and that wins the level";
  EXPECT_TRUE(gm->levelWon);
  EXPECT_EQ(LogCount("EnemyController.KillAllEnemies()"), 2) << "at the boss's death, and again at the win";
  EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 1);
  EXPECT_EQ(Registry()->killCount, 3);
}

TEST_F(EnemyWinTest, AMarkedEnemyDyingOnALostLevelWinsNothing) {
  struct Case {
    const char* name;
    bool boss;
  } cases[] = {{"normal level", false}, {"boss level", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // LoadGame hands this list to the manager, so without clearing it the second pass would still
    // have the first pass's layout in front.
    layouts.clear();
    auto root = std::make_unique<Node>(c.boss ? "LostBoss" : "LostPlain");
    if (c.boss) {
      root->AddComponent<BossLevelView>();
    } else {
      root->AddComponent<LevelView>();
    }
    AddLayout(std::move(root));
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
    GameManager* gm = LoadGame();
    // Each pass expects exactly one loss line, so the count has to begin again for the second
    // level.
    Log::StartCapture();
    StickmanEnemy* marked = Enemy("Marked", true);
    // The loss has to come before the kill-all: it is the ended game that must keep the marked
    // enemy's death from winning or opening the loot.
    gm->EndGame(false);
    Registry()->KillAllEnemies();
    RunFrames(60);
    EXPECT_TRUE(marked == nullptr || Registry()->LivingEnemies().empty());
    EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 0);
    EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(loss)"), 1);
    EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 0);
  }
}

}  // namespace
}  // namespace ib::test
