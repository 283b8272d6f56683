// The shipped start-up: scene 0 (database, services, loading bar) hands over to the shipped
// game scene with its level, and the services and the database come along.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "persistence/DbManager.h"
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
  EXPECT_TRUE(log.Has("MaxAdsManager.ShowBannerIfNeeded(1)"));
  EXPECT_TRUE(log.Has("UIManager shows the level start: LEVEL 1"));
  EXPECT_FALSE(log.Has("Emergency Loading"));
  for (auto& line : log.Lines()) EXPECT_NE(line.level, LogLevel::Error) << line.text;
}

}  // namespace
}  // namespace ib::test
