// The shipped level list, layouts and game scene; the start at a chosen level; the snapshot.

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FlowTest.h"
#include "combat/EnemySpawnPoint.h"
#include "creation/DrawManager.h"
#include "flow/LevelIndices.h"
#include "flow/LevelList.h"
#include "flow/LevelView.h"
#include "flow/StartLevel.h"
#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

// Loads the shipped templates and levels into the engine that the base class built, so these tests
// read real content. They fail when that content changes, not only when the code does.
class FlowContentTest : public FlowTest {
 protected:
  FlowContentTest() {
    engine->Templates().AddFolder(Application::contentPath + "/templates");
    engine->Templates().AddFolder(Application::contentPath + "/levels");
  }
};

// Checks each layout by itself and gathers two facts over the whole list: at least one boss layout
// has loot, and at least one layout pays the multiplier of 5.
TEST_F(FlowContentTest, EveryListedLayoutIsALevelView) {
  auto list = LevelList::Read(LevelList::DefaultFile());
  ASSERT_GE(list.size(), 3u);
  bool boss = false, bonus = false;
  for (auto& ref : list) {
    SCOPED_TRACE(ref.name);
    const Node* root = engine->Templates().Get(ref.name);
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<LevelView>();
    ASSERT_NE(view, nullptr);
    // A boss layout with an empty loot list does not count, and one good layout is enough to keep
    // the flag true for the rest of the loop.
    if (auto* b = dynamic_cast<BossLevelView*>(view)) boss = boss || !b->bossLoot.empty();
    bonus = bonus || view->levelRewardMultiplier == 5;
  }
  EXPECT_TRUE(boss) << "a boss layout with loot";
  EXPECT_TRUE(bonus) << "a bonus layout";
  // The message is evaluated only when the check fails, so front() is not called on an empty list.
  // The same holds for the scene errors further down.
  EXPECT_TRUE(engine->Templates().Problems().empty()) << engine->Templates().Problems().front();
}

// The shipped layouts in the order a player meets them: what each asks for (a drawn weapon, a
// boss), what it pays, how many waves it sends and how big each is.
TEST_F(FlowContentTest, TheShippedLayoutsComeInTheirOrderOfPlay) {
  // One shipped layout. The position in the table is part of the check: row i must be the list's
  // entry i, so adding or moving a level means changing the table too.
  struct Row {
    const char* name;
    bool boss;
    bool drawWeapon;
    int multiplier;
    std::vector<int> waveSizes;  // enemies per spawn point, in the layout's order
  };
  const Row rows[] = {
      {"Level_Meadow", false, false, 3, {2}},
      {"Level_River", false, true, 4, {3, 2}},
      {"Level_Orchard", false, false, 3, {3, 3}},
      {"Level_Embers", false, true, 3, {2}},
      {"Level_Bonus", false, false, 5, {}},
      {"Level_Vault", false, true, 4, {3, 3}},
      {"Level_Snowfield", false, false, 3, {3, 2, 4}},
      {"Level_Islands", false, true, 3, {3, 3}},
      {"Level_Quarry", false, true, 3, {3, 3}},
      {"Level_Boss", true, true, 3, {1, 2}},
      {"Level_MoleField", false, false, 3, {3, 3, 4}},
      {"Level_Gallery", false, true, 3, {3, 2, 4}},
      {"Level_Skyway", false, true, 3, {2, 3, 3}},
      {"Level_Canyon", false, true, 3, {3, 4, 4}},
      {"Level_Treasury", false, false, 5, {}},
      {"Level_Marsh", false, true, 4, {3, 3, 4}},
      {"Level_Foundry", false, false, 3, {3, 3, 4}},
      {"Level_Glacier", false, true, 4, {3, 3, 4}},
      {"Level_Citadel", false, true, 3, {4, 4, 4, 4}},
      {"Level_Fortress", true, true, 3, {1, 2}},
      {"Level_Crater", false, true, 3, {3, 3, 4}},
      {"Level_Harbor", false, false, 3, {3, 3, 4}},
      {"Level_Jungle", false, true, 3, {4, 3, 3}},
      {"Level_Badlands", false, false, 4, {4, 3, 5}},
      {"Level_GoldVault", false, false, 5, {2}},
      {"Level_Meltwater", false, true, 3, {3, 3, 3}},
      {"Level_Ironworks", false, true, 3, {4, 3, 5}},
      {"Level_Graveyard", false, false, 4, {4, 3, 5}},
      {"Level_Stronghold", false, true, 3, {4, 3, 3, 3}},
      {"Level_Arena", true, true, 3, {4}},
  };
  auto list = LevelList::Read(LevelList::DefaultFile());
  // Must stop the test on a mismatch, because the loop indexes rows by the list's length.
  ASSERT_EQ(list.size(), std::size(rows));
  for (size_t i = 0; i < list.size(); ++i) {
    const Row& row = rows[i];
    SCOPED_TRACE(row.name);
    EXPECT_EQ(list[i].name, row.name) << "at shown level " << i + 1;
    const Node* root = engine->Templates().Get(list[i].name);
    ASSERT_NE(root, nullptr);
    auto* view = root->GetComponent<LevelView>();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(dynamic_cast<BossLevelView*>(view) != nullptr, row.boss);
    EXPECT_EQ(view->drawWeapon, row.drawWeapon);
    EXPECT_EQ(view->levelRewardMultiplier, row.multiplier);
    // Ties two separate things in a layout together: the number of waves it declares and the
    // number of spawn points it holds. Level_River has two waves and {3, 2}, so two points;
    // Level_Bonus has neither.
    EXPECT_EQ(view->levelWaves.size(), row.waveSizes.size());
    std::vector<int> sizes;
    for (auto* point : root->GetComponentsInChildren<EnemySpawnPoint>(true)) {
      int count = 0;
      // A spawn point may split its enemies into several groups, and only their sum is compared.
      // Groups of 2 and 1 would match a 3 in the table.
      for (auto& group : point->enemyGroups) count += group.enemyCount;
      sizes.push_back(count);
      // A stickman wave a ten-health hero can take on; the boss comes alone.
      if (!row.boss) {
        // Boss layouts are left out because their first wave may be a single enemy, as in {1, 2},
        // which is below the lower bound.
        EXPECT_GE(count, 2) << point->node()->name();
        EXPECT_LE(count, 5) << point->node()->name();
      }
    }
    EXPECT_EQ(sizes, row.waveSizes);
  }
}

// Every kind of bad list must give an empty result, one error line and a recorded failure whose
// message starts with the file's path and contains the reason.
TEST_F(FlowContentTest, AMalformedListStopsTheRunWithOneLineNamingTheFile) {
  const std::pair<const char*, const char*> cases[] = {
      {R"({"levels": ["A", 3, "", "B"]})", "levels[1] is not a layout name"},
      {R"({"levels": []})", "the list holds no layout"},
      {R"(["A"])", "expected { \"levels\": [ layout names ] }"},
      {"{", "not valid JSON"},
      {nullptr, "cannot open the file"},
  };
  // In the first case the 3 at index 1 and the empty name at index 2 are both wrong, but the
  // message is expected to name index 1. A null text stands for a file that is not there.
  for (auto [text, why] : cases) {
    SCOPED_TRACE(text ? text : "no file");
    const std::string file = dir.File(text ? "list.json" : "missing.json");
    // The temporary stream is destroyed at the end of this statement, so the text is flushed and
    // the file closed before Read opens it.
    if (text) std::ofstream(file) << text;
    // Drops the failure recorded by the previous case; otherwise Happened() would already be true
    // and the check below would prove nothing.
    ContentFailure::Reset();
    const int errorsBefore = LogCount(LogLevel::Error);
    EXPECT_TRUE(LevelList::Read(file).empty());
    EXPECT_EQ(LogCount(LogLevel::Error), errorsBefore + 1);
    EXPECT_TRUE(ContentFailure::Happened());
    // rfind with start position 0 can match only at the beginning, so a result of 0 means the
    // message starts with the path.
    EXPECT_EQ(ContentFailure::Message().rfind(file, 0), 0u) << ContentFailure::Message();
    EXPECT_NE(ContentFailure::Message().find(why), std::string::npos) << ContentFailure::Message();
  }
}

TEST_F(FlowContentTest, GameSceneWiresTheLevelControllerAndPlacesTheLayout) {
  // Takes the place of the hand-built scene that FlowTest registered under the same index, so what
  // loads is the shipped scene file.
  engine->Scenes().Register(1, Application::contentPath + "/scenes/game.json");
  ASSERT_TRUE(engine->Scenes().LoadSceneNow(1)) << engine->Scenes().lastErrors().front();
  GameManager* gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->LayoutCount(), static_cast<int>(LevelList::Read(LevelList::DefaultFile()).size()));
  // One check for all references the scene file has to fill in; a single null one fails it without
  // saying which, so look through the list when it breaks.
  EXPECT_TRUE(gm->uIManager && gm->progressBar && gm->fxManager && gm->drawManager && gm->characterManager &&
              gm->enemyManager && gm->powerupsManager && gm->bossController && gm->rateGame &&
              gm->feedbackManager && gm->chestSystem && gm->keyPanelController && gm->currencyManager &&
              gm->cameraController && gm->mainCamera && gm->joystick);
  ASSERT_TRUE(gm->currentLevel);
  EXPECT_EQ(gm->currentLevel->node()->Parent(), engine->FindNode("Level"));
  // The start line is looked for only after these frames, not straight after loading.
  RunFrames(2);
  EXPECT_TRUE(log.Has("UIManager shows the level start: LEVEL 1"));
  EXPECT_EQ(LogCount(LogLevel::Error), 0);
}

// Jumping to a level must store the same three indices as replaying the wins up to it. With ten
// layouts, 1 and 3 lie inside the first round, while 11 and 25 lie beyond the end of the list.
TEST_F(FlowContentTest, StartingAtALevelMatchesWinningYourWayThere) {
  for (int level : {1, 3, 11, 25}) {
    SCOPED_TRACE(level);
    // Also removes the repair mark left by the previous pass, so each level starts from an empty
    // store.
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(StartAtLevel(level, 10));
    LevelSlot expected = ReplayWins(level, 10);
    EXPECT_EQ(StoredIndices(), (Stored{level, expected.slot, expected.real}));
    // The repair of this version must not undo it.
    UseLayouts(10);
    GameManager* gm = LoadGame();
    EXPECT_EQ(gm->currentFakeLevelIndex, level);
    EXPECT_EQ(gm->currentLevelPrefabIndex, expected.slot);
    // UseLayouts appends, so without this the next pass would run with twenty layouts instead of
    // the ten that the expected slot was worked out for.
    layouts.clear();
  }
  PlayerPrefs::Close();
  // Without an open store the start must be refused. The store is then opened again so that the
  // refusal below can come only from the layout count of 0.
  EXPECT_FALSE(StartAtLevel(3, 10));
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_FALSE(StartAtLevel(3, 0));
}

TEST_F(FlowContentTest, SnapshotTellsTheLevelStateAndStoredPrefs) {
  UseLayouts(10);
  // Marks the repair as done as well, so loading the game leaves 12, 2, 12 as stored and the
  // snapshot can be compared with them.
  StoreIndices(12, 2, 12);
  PlayerPrefs::SetInt("Coins", 47);
  PlayerPrefs::SetInt("CurrentKeys", 2);
  GameManager* gm = LoadGame();
  // Ending the game moves the state to Results but must not yet advance the level: the snapshot
  // still shows 12.
  gm->EndGame(true);
  nlohmann::json dump;
  WriteDump(*engine, dump);
  EXPECT_EQ(dump["scene"], 1);
  EXPECT_EQ(dump["gameState"], "Results");
  EXPECT_EQ(dump["gamePhase"], "DRAW_CHARACTER");
  EXPECT_EQ(dump["drawMode"], EnumName(DrawManager::currentDrawMode));
  EXPECT_EQ(dump["level"], nlohmann::json::parse(R"({"shown": 12, "slot": 2, "real": 12})"));
  EXPECT_EQ(dump["coins"], 47);
  EXPECT_EQ(dump["keys"], 2);
  EXPECT_EQ(dump["prefs"]["Current Fake Level"], 12);
  EXPECT_EQ(dump["prefs"]["Coins"], 47);
  EXPECT_EQ(dump["prefs"][LevelKeys::RepairDoneKey()], "Yes");
  EXPECT_FALSE(dump["prefs"].contains("SavedMonster"));  // only what is stored

  // Outside the game scene the stored indices stand in for the level.
  engine->Scenes().Register(0, [](Engine& e) { e.CreateNode("StartUp"); });
  // Leaves the game scene, so the GameManager fetched above must not be used from here on.
  engine->Scenes().LoadSceneNow(0);
  nlohmann::json startUp;
  WriteDump(*engine, startUp);
  EXPECT_EQ(startUp["scene"], 0);
  EXPECT_EQ(startUp["gameState"], "Menu");
  // The same numbers as before, now read from the stored prefs and not from a running level.
  EXPECT_EQ(startUp["level"], nlohmann::json::parse(R"({"shown": 12, "slot": 2, "real": 12})"));
}

}  // namespace
}  // namespace ib::test
