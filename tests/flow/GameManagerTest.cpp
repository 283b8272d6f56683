// The level controller: the stored indices through wins, losses, going back and updates of
// the layout list; ending a level once; the timed results and boss loot; the time events.

#include <gtest/gtest.h>

#include "services/RateGame.h"

#include <climits>

#include "FlowTest.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "flow/GameAnalytics.h"
#include "creation/DrawManager.h"
#include "flow/LevelIndices.h"
#include "flow/LevelView.h"
#include "flow/StartLevel.h"
#include "flow/UIManager.h"
#include "meta/ProgressBarController.h"
#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/media/Haptics.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

// Drives the level controller through whole level lives: a test stores indices or starts fresh,
// builds the game scene, ends or changes the level, and then compares the preference store, the
// controller's fields, the captured log and the analytics events. A level change only requests a
// reload, which happens at the end of the next frame and builds a new controller, so tests take
// the pointer again from NextFrame or WinAndAdvance before reading on. The preference store
// carries progress from one scene to the next. Delays are counted in frames, with half a second
// lying at about thirty of them.
class GameManagerTest : public FlowTest {};

// With ten layouts the first pass plays slots 0 to 9. Each later pass skips slot 0 and so lasts
// nine levels, and the skipped slot still counts in the running count. That is why shown level 11
// has running count 11 and not 10.
TEST_F(GameManagerTest, FreshInstallPlaysEveryLayoutOnceThenLoopsFromTheSecond) {
  UseLayouts(10);
  GameManager* gm = LoadGame();
  for (int shown = 1; shown <= 10; ++shown) {
    ASSERT_EQ(gm->currentFakeLevelIndex, shown);
    ASSERT_EQ(PlayedLayout(), "Layout_" + std::to_string(shown - 1));
    ASSERT_TRUE(gm->IsFirstLoop());
    gm = WinAndAdvance();
  }
  EXPECT_EQ(gm->currentFakeLevelIndex, 11);
  EXPECT_EQ(gm->currentLevelPrefabIndex, 1);
  EXPECT_EQ(gm->currentRealLevelIndex, 11);
  EXPECT_EQ(PlayedLayout(), "Layout_1");
  EXPECT_FALSE(gm->IsFirstLoop());
  EXPECT_EQ(StoredIndices(), (Stored{11, 1, 11}));
  // Walks more than three later passes, comparing the indices reached by real wins with those
  // ReplayWins computes from the shown level alone. Shown level 19 is slot 9 with running count
  // 19; winning it skips slot 0 again, so shown level 20 is slot 1 with running count 21.
  for (int shown = 11; shown <= 40; ++shown) {
    ASSERT_NE(PlayedLayout(), "Layout_0") << "shown level " << shown;
    ASSERT_EQ(ReplayWins(shown, 10), (LevelSlot{gm->currentLevelPrefabIndex, gm->currentRealLevelIndex}));
    gm = WinAndAdvance();
  }
}

// One stored shown level and the indices the repair must derive from it for a list of the given
// length. The old slot and running count must have no influence on the result.
struct RepairCase {
  int layouts;
  int shown;  // 0: never stored
  Stored expected;
};

// The same shown level gives different slots for different lists: level 11 is the second pass on
// ten layouts (slot 1, count 11) but still the first pass on twenty (slot 10, count 10). A single
// layout has no second one to skip to, so level 11 stays at slot 0 with count 10.
TEST_F(GameManagerTest, RepairReplaysTheShownLevelAgainstTheLayoutList) {
  const RepairCase cases[] = {
      {10, 0, {1, 0, 0}},   {10, 1, {1, 0, 0}},   {10, 11, {11, 1, 11}}, {10, 20, {20, 1, 21}},
      {20, 11, {11, 10, 10}}, {20, 21, {21, 1, 21}}, {1, 1, {1, 0, 0}},     {1, 11, {11, 0, 10}},
  };
  UseLayouts(20);
  // The templates are registered once for the longest list. Each case then takes a prefix of these
  // names, so the full list has to be kept apart from the one being overwritten.
  const std::vector<std::string> all = layouts;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.layouts) + " layouts, shown level " + std::to_string(c.shown));
    // Also removes the mark that the repair is done; with the mark of the previous case still
    // there, the repair would not run again.
    PlayerPrefs::DeleteAll();
    layouts.assign(all.begin(), all.begin() + c.layouts);
    if (c.shown > 0) PlayerPrefs::SetInt(LevelKeys::kShownLevel, c.shown);
    // Indices an older version left behind for a longer layout list.
    PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, 17);
    PlayerPrefs::SetInt(LevelKeys::kRunningCount, 99);
    GameManager* gm = LoadGame();
    EXPECT_EQ(StoredIndices(), c.expected);
    EXPECT_EQ(PlayerPrefs::GetString(LevelKeys::RepairDoneKey()), "Yes");
    EXPECT_EQ(gm->currentLevelPrefabIndex, c.expected.slot);
    // Skipped slots are included in the running count, so its remainder by the list length is the
    // slot: 21 % 10 = 1 for shown level 20.
    EXPECT_EQ(PlayedLayout(), "Layout_" + std::to_string(c.expected.real % c.layouts));
  }
}

// The mark that stops a second repair has the application version in its key. An update therefore
// repairs once more, and the marks of earlier versions stay in the store.
TEST_F(GameManagerTest, RepairRunsOncePerApplicationVersion) {
  UseLayouts(10);
  Application::version = "14.0";
  PlayerPrefs::SetInt(LevelKeys::kShownLevel, 11);
  LoadGame();
  EXPECT_EQ(StoredIndices(), (Stored{11, 1, 11}));

  // Indices this version wrote itself are trusted from now on.
  PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, 5);
  PlayerPrefs::SetInt(LevelKeys::kRunningCount, 5);
  GameManager* gm = LoadGame();
  EXPECT_EQ(StoredIndices(), (Stored{11, 5, 5}));
  EXPECT_EQ(PlayedLayout(), "Layout_5");
  EXPECT_EQ(LogCount("Level indices before the repair: Current Fake Level 11, Current Level 1, Real Level 11"), 0);

  // The new version finds no mark of its own, so the indices 5 and 5 accepted a moment ago are now
  // replaced by those derived from shown level 11.
  Application::version = "15.0";
  gm = LoadGame();
  EXPECT_EQ(StoredIndices(), (Stored{11, 1, 11}));
  EXPECT_EQ(PlayerPrefs::GetString("LevelIndexPatchedV15.0"), "Yes");
  EXPECT_EQ(PlayerPrefs::GetString("LevelIndexPatchedV14.0"), "Yes");
  EXPECT_TRUE(log.Has("Level indices before the repair: Current Fake Level 11, Current Level 5, Real Level 5"));
  EXPECT_TRUE(log.Has("Level indices after the repair: Current Fake Level 11, Current Level 1, Real Level 11"));
  EXPECT_EQ(gm->currentRealLevelIndex, 11);
}

// The first call decides the outcome. A later loss or a hero reaching the finish line must not
// change the flags, send a second event or open another results panel.
TEST_F(GameManagerTest, EndGameCountsOnlyTheFirstCall) {
  UseLayouts(3);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  GameManager* gm = LoadGame();
  gm->EndGame(true);
  gm->EndGame(false);
  gm->OnFinishLineReached();
  // Results open after half a second, about thirty frames, so forty leave time for a wrongly
  // started second panel to appear too.
  RunFrames(40);
  EXPECT_EQ(gm->currentState, GameState::Results);
  EXPECT_FALSE(DrawManager::lostLastGame);
  EXPECT_EQ(EventNames("LevelPassed"), std::vector<std::string>{"Level_001_r0"});
  EXPECT_TRUE(EventNames("LevelFailed").empty());
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 1);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(loss)"), 0);
  EXPECT_EQ(LogCount("CharacterManager.ShowCelebration(win)"), 1);
  EXPECT_EQ(LogCount("CharacterManager.ShowCelebration(loss)"), 0);
  EXPECT_EQ(LogCount("PowerupsManager.RemoveAllPowerups()"), 1);
  EXPECT_EQ(Haptics::Count(HapticPattern::Success), 1);
  EXPECT_EQ(Haptics::Count(HapticPattern::Failure), 0);
}

// Enemies whose kill-all ends the level again, as a flagged enemy dying in it does.
class EnemiesThatEndTheLevel : public EnemyController {
 public:
  // The result the nested call reports. It stays a loss while the outer call is a win, so a nested
  // call that took effect would show up as a lost level.
  bool outcome = false;
  int kills = 0;
  void KillAllEnemies() override {
    ++kills;
    GameManager::get()->EndGame(outcome);
  }
};

// The controller has to count the level as ended before it kills the enemies. Otherwise the nested
// call would run the ending again, calling the kill-all once more from inside itself.
TEST_F(GameManagerTest, EndGameCalledFromItsOwnKillAllChangesNothing) {
  UseLayouts(3);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  GameManager* gm = LoadGame();
  auto* enemies = engine->CreateNode("Enemies")->AddComponent<EnemiesThatEndTheLevel>();
  gm->enemyManager = enemies;

  gm->EndGame(true);
  RunFrames(40);
  EXPECT_EQ(enemies->kills, 1);
  EXPECT_FALSE(DrawManager::lostLastGame);
  EXPECT_EQ(EventNames("LevelPassed").size(), 1u);
  EXPECT_TRUE(EventNames("LevelFailed").empty());
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 1);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(loss)"), 0);
  EXPECT_EQ(LogCount("FxManager.MakeFinalConfettiExplosion()"), 1);
}

// Shown level 12 on ten layouts is slot 2 with running count 12. A loss writes none of the three,
// so the restart reads them back unchanged and clones the same layout, with the ended flag and the
// state starting over in the new controller.
TEST_F(GameManagerTest, LossKeepsTheIndicesAndReplaysTheSameLayout) {
  UseLayouts(10);
  StoreIndices(12, 2, 12);
  GameManager* gm = LoadGame();
  ASSERT_EQ(PlayedLayout(), "Layout_2");
  gm->EndGame(false);
  EXPECT_TRUE(DrawManager::lostLastGame);
  EXPECT_EQ(StoredIndices(), (Stored{12, 2, 12}));
  RunFrames(40);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(loss)"), 1);
  EXPECT_EQ(LogCount("FxManager.MakeFinalConfettiExplosion()"), 0);
  EXPECT_EQ(Haptics::Count(HapticPattern::Failure), 1);
  EXPECT_EQ(Haptics::Count(HapticPattern::Success), 0);

  gm->RestartGame();
  gm = NextFrame();
  EXPECT_EQ(StoredIndices(), (Stored{12, 2, 12}));
  EXPECT_EQ(PlayedLayout(), "Layout_2");
  EXPECT_EQ(gm->currentState, GameState::Menu);
  EXPECT_FALSE(gm->gameEnded);
}

TEST_F(GameManagerTest, SendingTheHeroPutsTheLevelInPlayUntilItEnds) {
  UseLayouts(3);
  GameManager* gm = LoadGame();
  auto dumpedState = [this] {
    nlohmann::json dump;
    WriteDump(*engine, dump);
    return dump["gameState"];
  };
  EXPECT_EQ(dumpedState(), "Menu");
  // The deployment controller moves the level on as it sends the hero (this scene has no
  // hero templates, so nothing lands, but the level is in play all the same).
  gm->characterManager->SendCharacter(false);
  EXPECT_EQ(gm->currentState, GameState::Playing);
  EXPECT_EQ(dumpedState(), "Playing");
  gm->EndGame(false);
  EXPECT_EQ(gm->currentState, GameState::Results);
  EXPECT_EQ(dumpedState(), "Results");
}

// With one layout there is nothing to skip to, so each win adds exactly one to the running count:
// two wins give shown level 3 and count 2. A loss afterwards must leave the stored slot 1 as it
// is, even though the controller works with 0.
TEST_F(GameManagerTest, OneLayoutIsReplayedWithoutDriftingTheIndices) {
  UseLayouts(1);
  GameManager* gm = LoadGame();
  gm = WinAndAdvance();
  gm = WinAndAdvance();
  // The slot is stored one past the last layout (1 of 1) and read back modulo the list.
  EXPECT_EQ(StoredIndices(), (Stored{3, 1, 2}));
  EXPECT_EQ(gm->currentLevelPrefabIndex, 0);
  EXPECT_EQ(PlayedLayout(), "Layout_0");
  gm->EndGame(false);
  gm->RestartGame();
  gm = NextFrame();
  EXPECT_EQ(StoredIndices(), (Stored{3, 1, 2}));
  EXPECT_EQ(gm->LevelEventName(), "Level_003_r0");
}

// The stored indices before one step back and straight after it, before the reload.
struct BackCase {
  Stored before, after;
};

// The first level is the floor: going back from it stores the same indices again. From shown level
// 11 the step leads to slot 0, not to the last slot of the first pass.
TEST_F(GameManagerTest, GoingBackStepsEveryIndexDownButNotBelowTheStart) {
  UseLayouts(10);
  const BackCase cases[] = {
      {{1, 0, 0}, {1, 0, 0}},
      {{3, 2, 2}, {2, 1, 1}},
      {{11, 1, 11}, {10, 0, 10}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("from shown level " + std::to_string(c.before.shown));
    StoreIndices(c.before.shown, c.before.slot, c.before.real);
    GameManager* gm = LoadGame();
    gm->GoToPreviousLevel();
    // Compared before the reload because loading can itself move the indices: slot 0 with a
    // running count of 10 is taken as the start of a later pass.
    EXPECT_EQ(StoredIndices(), c.after);
    gm = NextFrame();
    EXPECT_EQ(gm->currentFakeLevelIndex, c.after.shown);
  }
}

// Adding one to INT_MAX or taking one from INT_MIN overflows a signed int, which is undefined in
// C++. Each index therefore has to stop at its end by itself: on a win at the top only the slot
// moves, from 3 to 4.
TEST_F(GameManagerTest, IndicesAtTheEndsOfIntNeitherWrapOnAWinNorOnGoingBack) {
  UseLayouts(10);
  // The highest level --level accepts: winning it keeps the player there.
  StoreIndices(INT_MAX, 3, INT_MAX);
  LoadGame();
  GameManager* gm = WinAndAdvance();
  EXPECT_EQ(StoredIndices(), (Stored{INT_MAX, 4, INT_MAX}));
  EXPECT_EQ(gm->currentFakeLevelIndex, INT_MAX);
  EXPECT_EQ(gm->currentRealLevelIndex, INT_MAX);

  // A damaged save far below the start: going back lands on the first level (the slot is
  // the stored one wrapped into the list, 2, stepped back).
  StoreIndices(INT_MIN, INT_MIN, INT_MIN);
  gm = LoadGame();
  gm->GoToPreviousLevel();
  EXPECT_EQ(StoredIndices(), (Stored{1, 1, 0}));

  // The start of a later pass (slot 0 after a full pass) also steps the running count.
  StoreIndices(5, 0, INT_MAX);
  gm = LoadGame();
  EXPECT_EQ(gm->currentRealLevelIndex, INT_MAX);
  EXPECT_EQ(StoredIndices(), (Stored{5, 1, INT_MAX}));
}

// The reload waits for the end of the frame, so several change calls can arrive in between. Only
// the first may store indices; if the others counted, one win could skip a level or be undone.
TEST_F(GameManagerTest, SecondLevelChangeBeforeTheReloadIsIgnored) {
  UseLayouts(10);
  GameManager* gm = LoadGame();
  gm->EndGame(true);
  gm->GoToNextLevel(false);
  gm->GoToNextLevel(false);
  gm->GoToPreviousLevel();
  EXPECT_EQ(StoredIndices(), (Stored{2, 1, 1}));
  gm = NextFrame();
  EXPECT_EQ(gm->currentFakeLevelIndex, 2);
  // One load for the first build of the scene and one for the single reload.
  EXPECT_EQ(engine->Scenes().loadCount(), 2);
}

// The two calls split what a normal advance does. GoToNextLevel(true) reloads and leaves the
// indices alone; NextLevelWithoutRestart stores the next indices and leaves the running level as
// it is.
TEST_F(GameManagerTest, NextLevelWithoutIndicesReloadsTheSameLevel) {
  UseLayouts(10);
  GameManager* gm = LoadGame();
  gm->GoToNextLevel(true);
  gm = NextFrame();
  EXPECT_EQ(StoredIndices(), (Stored{1, 0, 0}));
  gm->NextLevelWithoutRestart();
  EXPECT_EQ(StoredIndices(), (Stored{2, 1, 1}));
  EXPECT_EQ(gm->currentFakeLevelIndex, 1);  // still this level until the reload
}

// The wait is measured on the real clock, so a time scale of 0 cannot hold the results back. The
// panel is still closed after 28 frames and open after 32, while game time has not moved.
TEST_F(GameManagerTest, ResultsComeAfterHalfASecondOfRealTimeEvenWhilePaused) {
  UseLayouts(2);
  GameManager* gm = LoadGame();
  gm->EndGame(true);
  EXPECT_EQ(LogCount("FxManager.MakeFinalConfettiExplosion()"), 1);  // the confetti at once
  Time::SetTimeScale(0.0f);
  const double gameTime = Time::time();
  RunFrames(28);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 0);
  RunFrames(4);
  EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(win)"), 1);
  EXPECT_EQ(Time::time(), gameTime);
}

// Unlike the results, this wait follows the time scale. 120 frames at scale 0 add nothing; at
// scale 0.5 half a second of game time needs about 60 frames, so 58 are too few and 62 are enough.
TEST_F(GameManagerTest, BossLootOpensAfterHalfASecondOfGameTime) {
  UseLayouts(2);
  GameManager* gm = LoadGame();
  gm->TriggerBossLoot();
  EXPECT_EQ(LogCount("EnemyController.KillAllEnemies()"), 1);
  Time::SetTimeScale(0.0f);
  RunFrames(120);
  EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 0);
  Time::SetTimeScale(0.5f);
  RunFrames(58);
  EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 0);
  RunFrames(4);
  EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 1);
  EXPECT_TRUE(gm->gameEnded) << "the loot screen closes at once for now, and that wins the level";
}

// The loss is checked both when the loot is triggered and when its wait runs out. The 29-frame
// case loses the level just before the loot would open at about frame 30.
TEST_F(GameManagerTest, ALostLevelOpensNoBossLoot) {
  struct Case {
    const char* name;
    int framesBeforeTheLoss;  // -1: the hero died before the boss
  } cases[] = {{"boss dies after the loss", -1}, {"loss during the wait", 10}, {"loss in the last frame", 29}};
  UseLayouts(2);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameManager* gm = LoadGame();
    // Starts the log afresh for each case, since every case expects exactly one loss panel.
    Log::StartCapture();
    if (c.framesBeforeTheLoss < 0) gm->EndGame(false);
    gm->TriggerBossLoot();
    if (c.framesBeforeTheLoss >= 0) {
      RunFrames(c.framesBeforeTheLoss);
      gm->EndGame(false);
    }
    RunFrames(60);
    EXPECT_EQ(LogCount("BossLootController.SetupAndShow()"), 0);
    EXPECT_EQ(LogCount("UIManager.ShowResultsPanel(loss)"), 1);
  }
}

// A kill between two writes of the level indices would leave them disagreeing for good (the
// repair runs once per version), so every change stores them in one commit.
TEST_F(GameManagerTest, EveryChangeOfTheLevelIndicesIsOneCommit) {
  // Each case names a way to change the indices, the indices it starts from and those it must
  // leave behind in the store.
  struct Case {
    const char* name;
    Stored before;
    std::function<void(GameManager&)> change;
    Stored after;
  } cases[] = {
      {"advance", {3, 2, 2}, [](GameManager& gm) { gm.NextLevelWithoutRestart(); }, {4, 3, 3}},
      {"next level", {3, 2, 2}, [](GameManager& gm) { gm.GoToNextLevel(false); }, {4, 3, 3}},
      {"go back", {3, 2, 2}, [](GameManager& gm) { gm.GoToPreviousLevel(); }, {2, 1, 1}},
      {"second pass starts at the second layout", {11, 0, 10}, [](GameManager& gm) { gm.LoadLevel(); }, {11, 1, 11}},
      {"repair",
       {11, 7, 3},
       [](GameManager& gm) {
         // Deleting the mark writes to the store as well, so this case counts its commits from
         // here on. The new mark has to be in the same commit as the indices: a mark stored alone
         // would stop a repair that never finished.
         PlayerPrefs::DeleteKey(LevelKeys::RepairDoneKey());
         const long long before = PlayerPrefs::CommitCount();
         gm.ReasignateCorrectIndex();
         EXPECT_EQ(PlayerPrefs::GetString(LevelKeys::RepairDoneKey()), "Yes");
         EXPECT_EQ(PlayerPrefs::CommitCount() - before, 1);
       },
       {11, 1, 11}},
      {"--level", {3, 2, 2}, [](GameManager&) { EXPECT_TRUE(StartAtLevel(30, 10)); }, {30, 2, 32}},
  };
  // Level 30 on ten layouts, used by the last case: later passes start at levels 11, 20 and 29, so
  // level 30 is slot 2. The 29 wins plus three skipped slots make the running count 32.
  UseLayouts(10);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    StoreIndices(1, 0, 0);
    GameManager* gm = LoadGame();
    // Puts the starting indices in both the store and the controller's fields, so the change finds
    // them in agreement wherever it reads them. The commit count is taken afterwards, to leave
    // this write out.
    StoreIndices(c.before.shown, c.before.slot, c.before.real);
    gm->currentFakeLevelIndex = c.before.shown;
    gm->currentLevelPrefabIndex = c.before.slot;
    gm->currentRealLevelIndex = c.before.real;
    const long long commits = PlayerPrefs::CommitCount();
    c.change(*gm);
    EXPECT_EQ(StoredIndices(), c.after);
    if (std::string(c.name) != "repair") {
      EXPECT_EQ(PlayerPrefs::CommitCount() - commits, 1);
    }
    // Lets a reload requested by the change take place before the next case builds its scene.
    RunFrames(1);
  }
}

// A playing time and shown level, and whether the two together are within the limits for sending
// the time events.
struct PhaseTimeCase {
  double seconds;
  int shown;
  bool sent;
};

// Both limits are tested from each side: 89.5 seconds is sent and 90.0 is not, level 40 is sent
// and level 41 is not.
TEST_F(GameManagerTest, PlayTimeEventsOnlyForShortPhasesOfEarlyLevels) {
  UseLayouts(10);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  const PhaseTimeCase cases[] = {{12.5, 1, true}, {89.5, 40, true}, {90.0, 1, false}, {12.5, 41, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.seconds) + " s on shown level " + std::to_string(c.shown));
    Analytics::ClearEvents();
    LevelSlot s = ReplayWins(c.shown, 10);
    StoreIndices(c.shown, s.slot, s.real);
    GameManager* gm = LoadGame();
    // The clock is set by hand and no frame runs before the level ends, so the stopwatch reads
    // exactly the case's seconds and 90.0 falls right on the limit.
    Time::SetRealtimeSinceStartup(1000.0);
    gm->drawManager->chrono.emplace();
    gm->drawManager->chrono->Start();
    Time::SetRealtimeSinceStartup(Time::realtimeSinceStartup() + c.seconds);
    gm->EndGame(true);
    const std::string name = gm->LevelEventName();
    EXPECT_FALSE(gm->drawManager->chrono->IsRunning());
    EXPECT_TRUE(log.Has("Spent time on phase playing: " + GameAnalytics::FormatNumber(c.seconds)));
    std::vector<std::string> expected;
    // The time goes out twice, first as a total over all levels and then under the level's own
    // name. The second is the last event recorded, which is where the value is read below.
    if (c.sent) expected = {"GlobalTimeSpent:playing", "TimeSpent:playing:" + name};
    EXPECT_EQ(EventNames("CustomEvent"), expected);
    if (c.sent) {
      EXPECT_FLOAT_EQ(*Analytics::Events().back().value, static_cast<float>(c.seconds));
    }
  }
}

// The limit itself is excluded: 199.5 seconds is sent, 200.0 is not. The time runs from the load
// of the level, so the clock is set before LoadGame and moved on after it.
TEST_F(GameManagerTest, TotalLevelTimeOnlyBelowTwoHundredSeconds) {
  UseLayouts(10);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  for (double seconds : {199.5, 200.0}) {
    SCOPED_TRACE(seconds);
    Analytics::ClearEvents();
    // The previous round stored level 2; without this the next round would not start at level 1
    // again.
    PlayerPrefs::DeleteAll();
    Time::SetRealtimeSinceStartup(1000.0);
    GameManager* gm = LoadGame();
    Time::SetRealtimeSinceStartup(Time::realtimeSinceStartup() + seconds);
    gm->GoToNextLevel(false);
    auto names = EventNames("CustomEvent");
    if (seconds < 200.0) {
      ASSERT_EQ(names, std::vector<std::string>{"TotalLevelTime:Level_001_r0"});
      EXPECT_FLOAT_EQ(*Analytics::Events().back().value, 199.5f);
    } else {
      EXPECT_TRUE(names.empty());
    }
    NextFrame();
  }
}

// With analytics off, the level results and the total level time go to the log under a prefix, and
// no event is recorded. The playing-phase total is dropped altogether, though the stopwatch was
// running.
TEST_F(GameManagerTest, SwitchedOffAnalyticsWriteTheLevelEventsToTheLog) {
  UseLayouts(10);
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = false;
  StoreIndices(7, 6, 6);
  GameManager* gm = LoadGame();
  gm->drawManager->chrono.emplace();
  gm->drawManager->chrono->Start();
  gm->EndGame(true);
  Time::SetRealtimeSinceStartup(Time::realtimeSinceStartup() + 20.0);
  gm->GoToNextLevel(false);
  EXPECT_TRUE(log.Has("<b>[Vimba Events] </b>Completed: Level_007_r6"));
  EXPECT_TRUE(log.Has("<b>[Vimba Events] </b>TotalLevelTime:Level_007_r6 ", true));
  EXPECT_FALSE(log.Has("GlobalTimeSpent", true));
  EXPECT_TRUE(Analytics::Events().empty());

  gm = NextFrame();
  gm->EndGame(false);
  EXPECT_TRUE(log.Has("<b>[Vimba Events] </b>Failed: Level_008_r7"));
}

// The shown level is padded to three digits, and the part after the r is the slot within the list:
// running count 113 on ten layouts gives r3.
TEST_F(GameManagerTest, LevelNamesZeroFillTheShownLevel) {
  UseLayouts(10);
  StoreIndices(5, 4, 4);
  EXPECT_EQ(LoadGame()->LevelEventName(), "Level_005_r4");
  StoreIndices(100, 3, 113);
  EXPECT_EQ(LoadGame()->LevelEventName(), "Level_100_r3");
  EXPECT_EQ(GameAnalytics::LevelEventName(7, 6), "Level_007_r6");
  EXPECT_EQ(GameAnalytics::LevelEventName(42, 0), "Level_042_r0");
}

// The score bar and the rating object are ready as soon as the scene is built; the level banner is
// looked for only after a frame has run.
TEST_F(GameManagerTest, LevelLoadSetsUpTheScoreBarBannerAndRating) {
  UseLayouts(3);
  StoreIndices(2, 1, 1);
  GameManager* gm = LoadGame();
  EXPECT_FLOAT_EQ(gm->progressBar->requiredScore, 1.0f);
  ASSERT_NE(gm->rateGame.get(), nullptr);
  EXPECT_EQ(gm->rateGame->currentLevel, 2);
  EXPECT_EQ(gm->currentState, GameState::Menu);
  EXPECT_TRUE(gm->levelChrono && gm->levelChrono->IsRunning());
  NextFrame();
  EXPECT_TRUE(log.Has("UIManager shows the level start: LEVEL 2"));
}

// Multipliers 5 and 4 have limits of their own. The values 3 and 1 share 2.68, which is also the
// result when no level is loaded.
TEST_F(GameManagerTest, CrateCoinLimitFollowsTheMultiplier) {
  const std::pair<int, float> cases[] = {{5, 1.14f}, {4, 1.71f}, {3, 2.68f}, {1, 2.68f}};
  for (auto [multiplier, limit] : cases) {
    auto root = std::make_unique<Node>("Layout_x" + std::to_string(multiplier));
    root->AddComponent<LevelView>()->levelRewardMultiplier = multiplier;
    // Leaves only this case's layout in the list, so whatever slot is stored leads to it.
    layouts.clear();
    AddLayout(std::move(root));
    EXPECT_FLOAT_EQ(LoadGame()->CurrentXLimit(), limit) << multiplier;
  }
}

// When the search finds nothing to play, the content failure is recorded and the application is
// asked to quit, but the controller stays alive without a level. Ending that level with
// controllers missing must log the skipped step and carry on.
TEST_F(GameManagerTest, AListWithNoPlayableLayoutStopsTheRunAndMissingControllersAreSkipped) {
  layouts = {"NoSuchLayout"};
  GameManager* gm = LoadGame();
  ASSERT_NE(gm, nullptr);
  EXPECT_FALSE(gm->currentLevel);
  EXPECT_TRUE(log.Has("(GameManager) the level list names NoSuchLayout, which is no layout: playing the next one"));
  EXPECT_TRUE(ContentFailure::Happened());
  EXPECT_NE(ContentFailure::Message().find("no layout of the level list can be played"), std::string::npos)
      << ContentFailure::Message();
  EXPECT_TRUE(Application::quitRequested);

  gm->uIManager = nullptr;
  gm->enemyManager = nullptr;
  gm->EndGame(true);
  RunFrames(40);
  EXPECT_TRUE(log.Has("(GameManager) no uIManager: the results screen skipped"));
  EXPECT_FLOAT_EQ(gm->CurrentXLimit(), 2.68f);
}

// The search starts at the stored slot and wraps round the list: slot 1, slot 2, then slot 0. Only
// the layout on screen changes; the stored running count stays 1.
TEST_F(GameManagerTest, ALayoutThatCannotBePlayedIsPassedOverForTheNextOne) {
  UseLayouts(3);
  // Slot 1 names no layout, slot 2 is a node tree without a level.
  layouts[1] = "NoSuchLayout";
  engine->Templates().Add("NoLevelHere", std::make_unique<Node>("NoLevelHere"));
  layouts[2] = "NoLevelHere";
  StoreIndices(2, 1, 1);
  GameManager* gm = LoadGame();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(PlayedLayout(), "Layout_0") << "past the two broken ones, round to the first";
  EXPECT_FALSE(ContentFailure::Happened());
  EXPECT_EQ(LogCount("(GameManager) the level list names NoSuchLayout, which is no layout: playing the next one"), 1);
  EXPECT_EQ(LogCount("(GameManager) the layout NoLevelHere has no LevelView: playing the next one"), 1);
  EXPECT_EQ(StoredIndices().real, 1) << "the player's progress is not moved";
}

TEST_F(GameManagerTest, EmptyLevelListLoadsNothing) {
  // Has to happen before the controller wakes, because by the time LoadGame returns the level has
  // already been loaded.
  configureManager = [](GameManager& gm) { gm.levelList.clear(); };
  GameManager* gm = LoadGame();
  ASSERT_NE(gm, nullptr);
  EXPECT_FALSE(gm->currentLevel);
  EXPECT_TRUE(log.Has("(GameManager) the level list is empty: no level to load"));
}

// N goes on a level and B goes back one. T and Y change the time scale to 4 and 0.25 only while
// held, and releasing them restores 1.
TEST_F(GameManagerTest, EditorKeysWorkOnlyInTheEditor) {
  UseLayouts(10);
  GameManager* gm = LoadGame();
  // Plays one frame with a key going down or up. The controller is taken again after each frame
  // because a level key reloads the scene and destroys the old one; pairing each press with a
  // release keeps the key from staying held into the next step.
  auto press = [&](KeyCode key, bool down) {
    InputState& in = Input::State();
    in.BeginFrame();
    if (down) {
      in.keysDown.insert(key);
      in.keysHeld.insert(key);
    } else {
      in.keysHeld.erase(key);
      in.keysUp.insert(key);
    }
    gm = NextFrame();
  };
  press(KeyCode::N, true);
  press(KeyCode::N, false);
  EXPECT_EQ(StoredIndices(), (Stored{1, 0, 0}));

  Application::isEditor = true;
  press(KeyCode::N, true);
  press(KeyCode::N, false);
  EXPECT_EQ(gm->currentFakeLevelIndex, 2);
  press(KeyCode::T, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 4.0f);
  press(KeyCode::T, false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  press(KeyCode::Y, true);
  EXPECT_FLOAT_EQ(Time::timeScale(), 0.25f);
  press(KeyCode::Y, false);
  EXPECT_FLOAT_EQ(Time::timeScale(), 1.0f);
  press(KeyCode::B, true);
  press(KeyCode::B, false);
  EXPECT_EQ(gm->currentFakeLevelIndex, 1);
}

}  // namespace
}  // namespace ib::test
