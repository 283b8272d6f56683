// The version check at the database component's creation: straight to the preload, a total
// reset, or an update that keeps the player's values.

#include <gtest/gtest.h>
#include <signal.h>

#include <climits>
#include <filesystem>

#include "ChildProcess.h"
#include "DbFixture.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

class DbVersionCheckTest : public test::DbFixture {};

TEST_F(DbVersionCheckTest, AFreshInstallCopiesTheShippedDatabaseAndGoesStraightOn) {
  ASSERT_FALSE(fs::exists(WorkingCopy()));
  DbManager* db = Start();
  EXPECT_TRUE(fs::exists(WorkingCopy()));
  EXPECT_TRUE(db->versionUpdateChecked);
  EXPECT_FALSE(log.Has("RESET DB"));
  EXPECT_FALSE(log.Has("Updating DB because", true));
  EXPECT_EQ(db->remoteSettings().size(), 8u);
  ASSERT_TRUE(db->currentState());
  EXPECT_EQ(db->currencies().front().code, "COINS");
  RunFrames(1);
  EXPECT_EQ(scene0Loads + scene1Loads, 0);
  EXPECT_EQ(DbManager::get(), db);
}

TEST_F(DbVersionCheckTest, OldContentsWipeAllProgressAndStoreTheApplicationVersion) {
  struct Case {
    const char* app;
    float dbVersion;
    float stored;
  } cases[] = {{"14.0", 12.0f, 14.0f}, {"14.2", 3.0f, 14.2f}, {"20", 12.99f, 20.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    Application::version = c.app;
    PrepareWorkingCopy("UPDATE GameSettings SET value = " + std::to_string(c.dbVersion) +
                       " WHERE idName = 'DatabaseVersion';"
                       "UPDATE Currency SET amount = 500; UPDATE UserSettings SET language = 'Spanish';");
    PlayerPrefs::SetInt("Current Fake Level", 9);
    PlayerPrefs::SetInt("Coins", 300);
    PlayerPrefs::SetInt("IsItemLockedWEAP_Axe", 0);
    Log::StartCapture();
    const int reloadsBefore = scene1Loads;

    DbManager* db = Start();
    EXPECT_TRUE(log.Has("RESET DB"));
    EXPECT_TRUE(db->versionUpdateChecked);
    EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 1);
    EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));
    EXPECT_EQ(PlayerPrefs::GetInt("IsItemLockedWEAP_Axe", 1), 1);
    EXPECT_FLOAT_EQ(static_cast<float>(ReadNumber("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'")),
                    c.stored);
    EXPECT_EQ(Read("SELECT amount FROM Currency"), "0");
    EXPECT_EQ(Read("SELECT language FROM UserSettings"), "English");
    RunFrames(1);  // the active scene is reloaded, which ends this component
    EXPECT_EQ(scene1Loads, reloadsBefore + 1);
    EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);

    // The next start finds matching versions.
    Log::StartCapture();
    DbManager* again = Start();
    EXPECT_FALSE(log.Has("RESET DB"));
    EXPECT_FALSE(log.Has("Updating DB because", true));
    EXPECT_TRUE(again->versionUpdateChecked);
    RunFrames(1);
    EXPECT_EQ(scene1Loads, reloadsBefore + 1);
    engine->DestroyImmediate(again->node());
  }
}

TEST_F(DbVersionCheckTest, ANewerApplicationTakesTheNewContentsButKeepsThePlayersValues) {
  PrepareWorkingCopy(
      "UPDATE GameSettings SET value = 13.5 WHERE idName = 'DatabaseVersion';"
      "UPDATE Currency SET amount = 250;"
      "UPDATE UserSettings SET language = 'Spanish', sessionNumber = 7, musicVolume = 0.25;"
      "UPDATE RSettings SET value = 'No' WHERE name = 'Allow_Ads';"
      "UPDATE LocalizedText SET en = 'OLD', es = 'VIEJO' WHERE key = 'TAP_TO_START';"
      "DELETE FROM Prize WHERE id > 1;");
  PlayerPrefs::SetInt("Coins", 300);

  DbManager* db = Start();
  EXPECT_TRUE(log.Has("Updating DB because  App version: 14.0 Database Version: 13.5"));
  EXPECT_FALSE(log.Has("RESET DB"));
  EXPECT_TRUE(db->versionUpdateChecked);
  // Kept: the coins, the whole user-settings row (this start counted one more session).
  EXPECT_EQ(Read("SELECT amount FROM Currency"), "250");
  EXPECT_EQ(Read("SELECT language FROM UserSettings"), "Spanish");
  EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), "8");
  EXPECT_DOUBLE_EQ(ReadNumber("SELECT musicVolume FROM UserSettings"), 0.25);
  EXPECT_EQ(db->currencies().front().amount, 250);
  // New: the version, the remote settings, the prize sets, the texts.
  EXPECT_EQ(Read("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'"), "14.0");
  EXPECT_TRUE(db->allowAds());
  EXPECT_EQ(db->prizes().size(), 6u);
  EXPECT_EQ(db->Localize("TAP_TO_START"), "TOCA PARA EMPEZAR");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 300);  // the preference store is not touched
  RunFrames(1);
  EXPECT_EQ(scene0Loads, 1);  // start-up runs again
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 0);
}

// The new copy is built beside the old one with the player's values in it and only then takes
// its place: a kill at any step leaves the old copy (the next start updates again) or the
// finished new one, never a new copy without the coins and the settings.
TEST_F(DbVersionCheckTest, AKillDuringAnUpdateLeavesTheOldCopyOrTheFinishedNewOne) {
  struct Case {
    const char* killAt;  // the step after which the program dies; empty: it finishes
    const char* versionLeft;
  } cases[] = {{"copied", "13.5"}, {"carried over", "13.5"}, {"renamed", "14.0"}, {"", "14.0"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.killAt);
    PrepareWorkingCopy(
        "UPDATE GameSettings SET value = 13.5 WHERE idName = 'DatabaseVersion';"
        "UPDATE Currency SET amount = 500; UPDATE UserSettings SET language = 'Spanish', sessionNumber = 7;");
    const auto run = test::RunInChild([&](const auto&) {
      const std::string killAt = c.killAt;
      SQLManager::onBuildStep = [killAt](const std::string& step) {
        if (step == killAt) raise(SIGKILL);
      };
      Start();
    });
    EXPECT_EQ(run.Killed(), *c.killAt != '\0') << run.status;

    EXPECT_EQ(Read("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'"), c.versionLeft);
    EXPECT_EQ(Read("SELECT amount FROM Currency"), "500");
    EXPECT_EQ(Read("SELECT language FROM UserSettings"), "Spanish");
    // The next start finishes what was left.
    DbManager* db = Start();
    EXPECT_EQ(Read("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'"), "14.0");
    EXPECT_EQ(db->currencies().front().amount, 500);
    EXPECT_EQ(db->userSettings()->language(), "Spanish");
    EXPECT_FALSE(fs::exists(WorkingCopy() + ".part"));
    engine->DestroyImmediate(db->node());
  }
}

TEST_F(DbVersionCheckTest, AnUpdateAskedByRemoteConfigurationKeepsTheRemoteDatabaseVersion) {
  ChangeShipped("INSERT INTO RSettings (name, value) VALUES ('database_version', 'shipped')");
  PrepareWorkingCopy("UPDATE RSettings SET value = 'remote-15' WHERE name = 'database_version'; UPDATE Currency SET amount = 40;");
  DbManager* db = Start();
  ASSERT_EQ(db->GetRemoteSetting("database_version"), "remote-15");
  db->UpdateDB(true);
  EXPECT_EQ(Read("SELECT value FROM RSettings WHERE name = 'database_version'"), "remote-15");
  EXPECT_EQ(db->GetRemoteSetting("database_version"), "remote-15");
  EXPECT_EQ(Read("SELECT amount FROM Currency"), "40");
  RunFrames(1);
  EXPECT_EQ(scene0Loads, 1);
}

TEST_F(DbVersionCheckTest, AnApplicationNotNewerThanTheContentsChangesNothing) {
  struct Case {
    const char* app;
    const char* dbVersion;
  } cases[] = {{"14.0", "14"}, {"13.5", "14"}, {"14.2", "14.2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.app);
    Application::version = c.app;
    PrepareWorkingCopy(std::string("UPDATE GameSettings SET value = ") + c.dbVersion +
                       " WHERE idName = 'DatabaseVersion';"
                       "UPDATE Currency SET amount = 250; UPDATE RSettings SET value = 'No' WHERE name = 'Allow_Ads';"
                       "UPDATE LocalizedText SET en = 'OLD' WHERE key = 'TAP_TO_START'; DELETE FROM Prize WHERE id > 2;");
    PlayerPrefs::SetInt("Coins", 300);
    Log::StartCapture();

    DbManager* db = Start();
    EXPECT_TRUE(db->versionUpdateChecked);
    EXPECT_FALSE(log.Has("RESET DB"));
    EXPECT_FALSE(log.Has("Updating DB because", true));
    EXPECT_FALSE(db->allowAds());
    EXPECT_EQ(db->prizes().size(), 2u);
    EXPECT_EQ(db->Localize("TAP_TO_START"), "OLD");
    EXPECT_EQ(Read("SELECT amount FROM Currency"), "250");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 300);
    RunFrames(1);
    EXPECT_EQ(scene0Loads + scene1Loads, 0);
    engine->DestroyImmediate(db->node());
  }
}

TEST_F(DbVersionCheckTest, AnUnreadableVersionNeverWipesTheProgress) {
  // A version that is not a number cannot be compared: the check is skipped, as for no version.
  for (const char* stored : {"'abc'", "''", "'14 or so'", "X'00'"}) {
    SCOPED_TRACE(stored);
    PrepareWorkingCopy(std::string("UPDATE GameSettings SET value = ") + stored + " WHERE idName = 'DatabaseVersion'");
    PlayerPrefs::SetInt("Current Fake Level", 9);
    Log::StartCapture();
    DbManager* db = Start();
    EXPECT_TRUE(log.Has("The database has no readable DatabaseVersion; the version check is skipped"));
    EXPECT_FALSE(log.Has("RESET DB"));
    EXPECT_FALSE(log.Has("Updating DB because", true));
    EXPECT_TRUE(db->versionUpdateChecked);
    EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 9);
    EXPECT_EQ(db->currencies().size(), 1u);  // the tables are still loaded
    engine->DestroyImmediate(db->node());
  }
  // A version written as a text that is a number is read as that number.
  PrepareWorkingCopy("UPDATE GameSettings SET value = CAST(' 12 ' AS TEXT) WHERE idName = 'DatabaseVersion'");
  Log::StartCapture();
  engine->DestroyImmediate(Start()->node());
  EXPECT_TRUE(log.Has("RESET DB"));

  // With no database at all nothing is compared and the start stops; the progress stays.
  fs::remove(WorkingCopy());
  Application::shippedDatabasePath = shipped.File("missing.bytes");
  PlayerPrefs::SetInt("Current Fake Level", 9);
  Log::StartCapture();
  DbManager* db = Start();
  EXPECT_NE(db->startUpError().find("missing.bytes is missing"), std::string::npos) << db->startUpError();
  EXPECT_FALSE(log.Has("RESET DB"));
  EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 9);
}

TEST_F(DbVersionCheckTest, EachStartCountsASessionOnlyWhenTheContentsAreAboveVersionFive) {
  struct Case {
    float dbVersion;
    int sessionsAfterTwoReads;
  } cases[] = {{4.0f, 3}, {5.0f, 3}, {5.5f, 4}, {14.0f, 4}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.dbVersion);
    PrepareWorkingCopy("UPDATE GameSettings SET value = " + std::to_string(c.dbVersion) +
                       " WHERE idName = 'DatabaseVersion'; UPDATE UserSettings SET sessionNumber = 3;");
    // The base component has no version check: its first settings read is what counts.
    auto* db = Start<DbManagerBase>();
    EXPECT_FLOAT_EQ(db->GetSetting("DatabaseVersion"), c.dbVersion);
    db->GetSetting("DatabaseVersion");  // later reads come from memory
    EXPECT_EQ(db->userSettings()->sessionNumber(), c.sessionsAfterTwoReads);
    EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), std::to_string(c.sessionsAfterTwoReads));
    engine->DestroyImmediate(db->node());
  }

  // Every start of the game's component counts one; the preload does not count.
  PrepareWorkingCopy("UPDATE UserSettings SET sessionNumber = 0");
  for (int start = 1; start <= 3; ++start) {
    DbManager* db = Start();
    db->PreloadTables();
    EXPECT_EQ(db->userSettings()->sessionNumber(), start);
    engine->DestroyImmediate(db->node());
  }
  EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), "3");

  // A counter at its largest value stays there.
  PrepareWorkingCopy("UPDATE UserSettings SET sessionNumber = " + std::to_string(INT_MAX));
  DbManager* db = Start();
  EXPECT_EQ(db->userSettings()->sessionNumber(), INT_MAX);
  EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), std::to_string(INT_MAX));
}

}  // namespace
}  // namespace ib
