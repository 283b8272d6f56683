// The analytics layer (JSON lines in the data folder, this run's list for the snapshot) and the
// game's switch in front of it.

#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "FlowTest.h"
#include "flow/GameAnalytics.h"
#include "platform/core/Application.h"
#include "platform/core/Plugins.h"
#include "platform/net/Analytics.h"

namespace ib::test {
namespace {

// Leans on FlowTest's constructor, which points the data path at the test's own folder and clears
// the in-memory events, so each test starts from an empty list.
class AnalyticsTest : public FlowTest {
 protected:
  // Parses every line on its own. A line that is not valid JSON makes parse throw and fails the
  // test, so reading the file back is itself a check. A file that was never created gives an empty
  // vector.
  std::vector<nlohmann::json> FileLines() {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir.File("analytics.jsonl"));
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

// The clock is pinned so that "t" can be compared exactly. Both 12.5 and 12.25 have exact binary
// forms, so going from float to double to text loses nothing.
TEST_F(AnalyticsTest, EachEventIsOneJsonLine) {
  Time::SetRealtimeSinceStartup(12.5);
  Analytics::LevelStarted("Level_001_r0");
  // A score of 0 must still be written as "score":0 rather than left out as a default.
  Analytics::LevelPassed("Level_001_r0", 0);
  Analytics::LevelFailed("Level_002_r1", 3);
  Analytics::CustomEvent("GlobalTimeSpent:playing", 12.25f);
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0], nlohmann::json::parse(R"({"op":"LevelStarted","name":"Level_001_r0","t":12.5})"));
  EXPECT_EQ(lines[1], nlohmann::json::parse(R"({"op":"LevelPassed","name":"Level_001_r0","score":0,"t":12.5})"));
  EXPECT_EQ(lines[2]["score"], 3);
  EXPECT_EQ(lines[3], nlohmann::json::parse(
                          R"({"op":"CustomEvent","name":"GlobalTimeSpent:playing","value":12.25,"t":12.5})"));
  // The same four events must also be in the in-memory list, not just in the file.
  EXPECT_EQ(Analytics::Events().size(), 4u);
}

// The value 0.1f widened to double is about 0.1000000015, which EXPECT_DOUBLE_EQ would reject
// against 0.1. The line therefore has to hold the short decimal form of the float, not its widened
// digits.
TEST_F(AnalyticsTest, FileGrowsAcrossRunsAndOddNamesStayValidJson) {
  Analytics::CustomEvent("ItemUnlocked:WEAP_\"Quote\"", 0.1f);
  // Empties the in-memory list but leaves the file alone, which is why the test ends with two
  // lines on disk and one event in memory.
  Analytics::ClearEvents();  // a new run
  // The bytes ff fe are not valid UTF-8, and nlohmann's dump throws on such text by default. The
  // line has to come out parseable all the same; what replaces the bytes is not checked.
  Analytics::CustomEvent(std::string("ItemUnlocked:\xff\xfe"), 0.0f);
  auto lines = FileLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["name"], "ItemUnlocked:WEAP_\"Quote\"");
  EXPECT_DOUBLE_EQ(lines[0]["value"].get<double>(), 0.1);
  EXPECT_EQ(Analytics::Events().size(), 1u);
}

// Two ways of having nowhere to write. An empty path means no file is wanted and passes silently,
// while a path that cannot be opened earns a warning. Neither may lose an event from memory.
TEST_F(AnalyticsTest, WithoutADataFolderEventsStayInMemory) {
  Application::persistentDataPath.clear();
  Analytics::LevelStarted("Level_001_r0");
  EXPECT_EQ(Analytics::Events().size(), 1u);
  EXPECT_EQ(LogCount(LogLevel::Warning), 0);

  // Nothing creates this folder, so the file cannot be opened. The list is not cleared in between:
  // one event from the empty path plus two here makes three.
  Application::persistentDataPath = dir.File("no/such/folder");
  Analytics::LevelStarted("Level_001_r0");
  Analytics::LevelStarted("Level_001_r0");
  EXPECT_EQ(Analytics::Events().size(), 3u);
  EXPECT_EQ(LogCount(LogLevel::Warning), 1);  // said once, not per event
}

// No scene is loaded here, so the snapshot must be able to list the events without a GameManager.
TEST_F(AnalyticsTest, SnapshotListsThisRunsEvents) {
  Analytics::LevelStarted("Level_001_r0");
  nlohmann::json dump;
  WriteDump(*engine, dump);
  ASSERT_EQ(dump["analytics"].size(), 1u);
  EXPECT_EQ(dump["analytics"][0]["op"], "LevelStarted");
  EXPECT_EQ(dump["analytics"][0]["name"], "Level_001_r0");
}

// One call to try with sending on and then off. It is kept as a function so that the very same
// call, arguments included, runs under both settings.
struct SwitchCase {
  const char* what;
  std::function<void()> send;
  const char* op;  // what reaches the layer when sending is on
  const char* line;  // what the log says when it is off ("" for nothing)
};

// Each case runs twice. With the switch on, the event reaches the layer and the log stays still;
// with it off, the layer gets nothing and the log line, if the call has one, appears instead.
TEST_F(AnalyticsTest, TheSettingsSwitchChoosesBetweenEventsAndLogLines) {
  const SwitchCase cases[] = {
      {"start", [] { GameAnalytics::LevelStarted("Level_007_r6"); }, "LevelStarted",
       "<b>[Vimba Events] </b>Start: Level_007_r6"},
      {"passed", [] { GameAnalytics::LevelPassed("Level_007_r6"); }, "LevelPassed",
       "<b>[Vimba Events] </b>Completed: Level_007_r6"},
      {"failed", [] { GameAnalytics::LevelFailed("Level_007_r6"); }, "LevelFailed",
       "<b>[Vimba Events] </b>Failed: Level_007_r6"},
      {"total time", [] { GameAnalytics::TotalLevelTime("Level_007_r6", 61.25); }, "CustomEvent",
       "<b>[Vimba Events] </b>TotalLevelTime:Level_007_r6 61.25"},
      {"phase time", [] { GameAnalytics::PhaseTime(GamePhase::DRAW_WEAPON, 3.0, 7, "Level_007_r6"); }, "CustomEvent",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Written straight into the shared settings object; FlowTest's destructor puts the saved
    // settings back, so the change does not leak into other tests.
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
    Analytics::ClearEvents();
    // Taken once, before the first send, and used for both halves of the case.
    const std::size_t linesBefore = log.Lines().size();
    c.send();
    // Has to be an ASSERT, because front() on an empty list is undefined. Only the first event is
    // compared, so a call may send more than one.
    ASSERT_FALSE(Analytics::Events().empty());
    EXPECT_EQ(Analytics::Events().front().op, c.op);
    EXPECT_EQ(log.Lines().size(), linesBefore);

    CustomSettings::GameSettings::Get().sendAnalyticsEvents = false;
    Analytics::ClearEvents();
    c.send();
    EXPECT_TRUE(Analytics::Events().empty());
    // Looks at the first character: an empty string starts with its terminator, so it counts as
    // "no line expected".
    if (*c.line) {
      EXPECT_EQ(log.Lines().back().text, c.line);
    } else {
      // Comparing with the count from before the first send still works, since the sending half
      // has just been shown to log nothing.
      EXPECT_EQ(log.Lines().size(), linesBefore);
    }
  }
}

// Stricter than the test above: exactly one event for each call, with its full name and value. The
// values are only 0 and 1, which floats hold exactly, so plain equality is enough.
TEST_F(AnalyticsTest, TheRewardScreensEventsHaveTheirCatalogueNamesAndNumbers) {
  struct Case {
    std::function<void()> send;
    const char* name;
    float value;
    const char* line;  // the log line when sending is off ("" for none)
  };
  const Case cases[] = {
      {[] { GameAnalytics::SaveMe("Level_007_r6"); }, "OnSaveMe:Level_007_r6", 0.0f,
       "<b>[Vimba Events] </b>OnSaveMe:Level_007_r6"},
      {[] { GameAnalytics::SkipLevel("Level_012_r3"); }, "OnSkipLevel:Level_012_r3", 0.0f,
       "<b>[Vimba Events] </b>OnSkipLevel:Level_012_r3"},
      // The restart names the shown level as it is, where the others zero-fill it.
      {[] { GameAnalytics::RestartLevel(7, 6); }, "OnRestartLevel:Level_7_r6", 0.0f,
       "<b>[Vimba Events] </b>OnRestartLevel:Level_7_r6"},
      {[] { GameAnalytics::RestartLevel(123, 0); }, "OnRestartLevel:Level_123_r0", 0.0f,
       "<b>[Vimba Events] </b>OnRestartLevel:Level_123_r0"},
      {[] { GameAnalytics::GifSharing("Level_007_r6"); }, "GifSharing:Level_007_r6", 1.0f, ""},
      {[] { GameAnalytics::ItemUnlocked("COL_Red"); }, "ItemUnlocked:COL_Red", 0.0f, ""},
      {[] { GameAnalytics::LootClaimedItem("WEAP_Axe"); }, "LootClaimed:Item_WEAP_Axe", 0.0f, ""},
      {[] { GameAnalytics::LootClaimedCoins(250); }, "LootClaimed:Coins_250", 0.0f, ""},
      {[] { GameAnalytics::GetLoseClaimed("WEAP_Sword"); }, "GetLoseClaimed:WEAP_Sword", 0.0f, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
    Analytics::ClearEvents();
    c.send();
    ASSERT_EQ(Analytics::Events().size(), 1u);
    EXPECT_EQ(Analytics::Events()[0].op, "CustomEvent");
    EXPECT_EQ(Analytics::Events()[0].name, c.name);
    EXPECT_EQ(Analytics::Events()[0].value, c.value);

    CustomSettings::GameSettings::Get().sendAnalyticsEvents = false;
    Analytics::ClearEvents();
    const std::size_t linesBefore = log.Lines().size();
    c.send();
    EXPECT_TRUE(Analytics::Events().empty());
    if (*c.line) {
      // An ASSERT on the count comes first, so that back() is known to be the line this very call
      // wrote and not an older one.
      ASSERT_EQ(log.Lines().size(), linesBefore + 1);
      EXPECT_EQ(log.Lines().back().text, c.line);
    } else {
      EXPECT_EQ(log.Lines().size(), linesBefore);
    }
  }
}

// The flag starts off in both passes, so if it is on afterwards, InstallPlugins set it because of
// the option.
TEST_F(AnalyticsTest, TheAnalyticsOptionTurnsSendingOnForTheRun) {
  for (const bool option : {false, true}) {
    SCOPED_TRACE(option ? "--analytics" : "no option");
    CustomSettings::GameSettings::Get().sendAnalyticsEvents = false;
    RunOptions options;
    options.noRender = true;
    options.analytics = option;
    InstallPlugins(*engine, options);
    Analytics::ClearEvents();
    GameAnalytics::LevelStarted("Level_001_r0");
    EXPECT_EQ(GameAnalytics::Enabled(), option);
    EXPECT_EQ(Analytics::Events().size(), option ? 1u : 0u);
    // A fresh engine for the next pass, so that the plugins are not installed twice on the same
    // one.
    engine = std::make_unique<Engine>();
  }
}

TEST_F(AnalyticsTest, PhaseWordsAreTheLowerCasePhaseNames) {
  EXPECT_EQ(GameAnalytics::PhaseWord(GamePhase::DRAW_CHARACTER), "draw_character");
  EXPECT_EQ(GameAnalytics::PhaseWord(GamePhase::DRAW_WEAPON), "draw_weapon");
  EXPECT_EQ(GameAnalytics::PhaseWord(GamePhase::RIGGING), "rigging");
  EXPECT_EQ(GameAnalytics::PhaseWord(GamePhase::PLAYING), "playing");
}

}  // namespace
}  // namespace ib::test
