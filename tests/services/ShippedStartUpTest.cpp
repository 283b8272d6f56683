// The shipped start-up: scene 0 (database, services, loading bar) hands over to the shipped
// game scene with its level, and the services and the database come along.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "TestEngine.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "persistence/DbManager.h"
#include "platform/store/SQLManager.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"
#include "services/ServicesManager.h"

namespace ib::test {
namespace {

class ShippedStartUpTest : public EngineTest {
 protected:
  ShippedStartUpTest() {
    EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
    Application::persistentDataPath = dir.path();
    engine->Templates().AddFolder(Application::contentPath + "/templates");
    engine->Templates().AddFolder(Application::contentPath + "/levels");
    engine->Scenes().Register(0, Application::contentPath + "/scenes/startup.json");
    engine->Scenes().Register(1, Application::contentPath + "/scenes/game.json");
  }
  ~ShippedStartUpTest() override {
    engine.reset();
    PlayerPrefs::Close();
    Application::persistentDataPath.clear();
  }
  TempDir dir;
};

TEST_F(ShippedStartUpTest, StartUpSceneLoadsTheGameScene) {
  ASSERT_TRUE(engine->Scenes().LoadSceneNow(0)) << engine->Scenes().lastErrors().front();
  ServicesManager::Initialize(*engine);
  ServicesManager* services = ServicesManager::get();
  ASSERT_NE(services, nullptr);
  EXPECT_TRUE(services->adsManager);
  RunFrames(5);
  ASSERT_EQ(engine->Scenes().activeSceneIndex(), 1);
  EXPECT_EQ(ServicesManager::get(), services);
  EXPECT_NE(DbManager::get(), nullptr);
  GameManager* gm = GameManager::get();
  ASSERT_NE(gm, nullptr);
  ASSERT_TRUE(gm->currentLevel);
  EXPECT_EQ(gm->currentLevel->node()->name(), "Level_Meadow");
  // The remote values (none: no address) are in, and level 1 is below the banner's level.
  EXPECT_TRUE(ServicesManager::remoteInfoRetrieved);
  EXPECT_FALSE(log.Has("Executing ShowBanner"));
  EXPECT_TRUE(log.Has("UIManager shows the level start: LEVEL 1"));
  EXPECT_FALSE(log.Has("Emergency Loading"));
  for (auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

// A working copy older than the application is updated (or, older still, reset) as the
// start-up scene is built, and the start-up scene is loaded again. The same run still reaches
// the game scene, with one database component and one session counted; no reload repeats, even
// when the update cannot happen for want of the shipped file.
struct OldCopyCase {
  const char* name;
  const char* storedVersion;
  bool shippedMissing;
  const char* versionAfter;
  int sessionsAfter;  // the copy held 7
};

class OldWorkingCopyStartUpTest : public ShippedStartUpTest, public ::testing::WithParamInterface<OldCopyCase> {
 protected:
  OldWorkingCopyStartUpTest() : savedShipped_(Application::shippedDatabasePath) {}
  ~OldWorkingCopyStartUpTest() override { Application::shippedDatabasePath = savedShipped_; }
  std::string Read(const std::string& sql) const {
    SQLite::Database db(dir.File("cache.tmp"), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getString();
  }

 private:
  std::string savedShipped_;
};

TEST_P(OldWorkingCopyStartUpTest, TheSameRunReachesTheGameScene) {
  const OldCopyCase& c = GetParam();
  std::filesystem::copy_file(Application::shippedDatabasePath, dir.File("cache.tmp"));
  SQLite::Database(dir.File("cache.tmp"), SQLite::OPEN_READWRITE)
      .exec(std::string("UPDATE GameSettings SET value = ") + c.storedVersion +
            " WHERE idName = 'DatabaseVersion'; UPDATE UserSettings SET sessionNumber = 7;");
  if (c.shippedMissing) Application::shippedDatabasePath = dir.File("missing.bytes");

  engine->Scenes().LoadSceneNow(0);
  ServicesManager::Initialize(*engine);
  RunFrames(30);
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
  EXPECT_NE(GameManager::get(), nullptr);
  EXPECT_EQ(engine->FindObjectsOfType<DbManager>(true).size(), 1u);
  EXPECT_EQ(engine->FindObjectsOfType<SQLManager>(true).size(), 1u);
  EXPECT_EQ(engine->FindObjectsOfType<ServicesManager>(true).size(), 1u);
  EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), std::to_string(c.sessionsAfter));
  EXPECT_EQ(Read("SELECT value FROM GameSettings WHERE idName = 'DatabaseVersion'"), c.versionAfter);
  const int loads = engine->Scenes().loadCount();
  EXPECT_LE(loads, 3);  // the start-up scene, at most once again, the game scene
  RunFrames(120);
  EXPECT_EQ(engine->Scenes().loadCount(), loads);
}

INSTANTIATE_TEST_SUITE_P(Cases, OldWorkingCopyStartUpTest,
                         ::testing::Values(OldCopyCase{"update", "13.5", false, "14.0", 8},
                                           OldCopyCase{"reset", "12", false, "14.0", 1},
                                           OldCopyCase{"no_shipped_file", "13.5", true, "13.5", 8}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ib::test
