// The start-up: the services node survives into the game scene, which it loads in the
// background while the loading bar fills, or forces when the load has not started in time.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "flow/LoadingManager.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib::test {
namespace {

class StartUpTest : public EngineTest {
 protected:
  StartUpTest() {
    engine->Scenes().Register(0, [this](Engine& e) {
      bar = e.CreateNode("LoadingScreen")->AddComponent<LoadingManager>();
    });
    engine->Scenes().Register(1, [](Engine& e) { e.CreateNode("GameRoot"); });
  }

  // Scene 0 and the services, as the program starts them.
  ServicesManager* Start(bool withTemplate = true) {
    if (withTemplate) {
      // The services template, as content/templates/ServicesManager.json has it.
      auto services = std::make_unique<Node>("ServicesManager");
      services->AddComponent<ServicesManager>();
      services->AddChild("AdsManager")->AddComponent<MaxAdsManager>();
      engine->Templates().Add("ServicesManager", std::move(services));
    }
    engine->Scenes().LoadSceneNow(0);
    ServicesManager::Initialize(*engine);
    return ServicesManager::get();
  }
  // Replaces the scene load with one whose progress the test sets.
  std::shared_ptr<AsyncOperation> StalledLoad(ServicesManager* services, float progress) {
    auto op = std::make_shared<AsyncOperation>();
    op->sceneIndex = 1;
    op->progress = progress;
    op->allowSceneActivation = false;
    services->loadingOp = op;
    return op;
  }

  Ref<LoadingManager> bar;
};

TEST_F(StartUpTest, LoadsTheGameSceneAndKeepsTheServices) {
  ServicesManager* services = Start();
  ASSERT_NE(services, nullptr);
  EXPECT_TRUE(services->node()->dontDestroyOnLoad);
  EXPECT_TRUE(services->adsManager);
  EXPECT_EQ(services->node()->name(), "ServicesManager");

  RunFrames(1);
  EXPECT_TRUE(log.Has("Starting the Async Loading"));
  EXPECT_TRUE(log.Has("Loading...0"));
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 0);
  RunFrames(3);
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
  EXPECT_NE(engine->FindNode("GameRoot"), nullptr);
  EXPECT_EQ(engine->FindNode("LoadingScreen"), nullptr);
  EXPECT_EQ(ServicesManager::get(), services);
  EXPECT_TRUE(services->node()->inScene());
  EXPECT_TRUE(log.Has("CrossPromo.ShowInterstitial()"));
  EXPECT_FALSE(log.Has("Emergency Loading"));

  // The game scene's first frame starts no second load.
  RunFrames(2);
  EXPECT_EQ(engine->Scenes().loadCount(), 2);
}

TEST_F(StartUpTest, BarIsFilledBeforeTheGameSceneTakesOver) {
  Start();
  bar->node()->dontDestroyOnLoad = true;  // kept only so the test can look at it afterwards
  RunFrames(1);
  EXPECT_FLOAT_EQ(bar->progress, 0.0f);
  RunFrames(1);  // the load is prepared: the bar fills and the game scene takes over
  ASSERT_TRUE(bar);
  EXPECT_FLOAT_EQ(bar->progress, 1.0f);
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
}

TEST_F(StartUpTest, LoadThatHasNotStartedIsForcedAfterTheEmergencyTime) {
  ServicesManager* services = Start();
  RunFrames(1);
  auto op = StalledLoad(services, 0.05f);
  RunSeconds(2.9f);
  EXPECT_FALSE(log.Has("Emergency Loading"));
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 0);
  RunSeconds(0.2f);
  EXPECT_TRUE(log.Has("Emergency Loading"));
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
  EXPECT_FALSE(op->allowSceneActivation);
}

TEST_F(StartUpTest, SlowLoadThatHasStartedIsWaitedFor) {
  ServicesManager* services = Start();
  RunFrames(1);
  auto op = StalledLoad(services, 0.2f);
  RunSeconds(6.0f);
  EXPECT_FALSE(log.Has("Emergency Loading"));
  EXPECT_FALSE(op->allowSceneActivation);
  EXPECT_TRUE(log.Has("Loading...0.2"));
  op->progress = 0.9f;
  RunFrames(2);
  EXPECT_TRUE(op->allowSceneActivation);
  EXPECT_FALSE(log.Has("Emergency Loading"));
}

TEST_F(StartUpTest, ServicesFoundInTheStartUpSceneAreKeptNotCloned) {
  engine->Scenes().Register(0, [](Engine& e) {
    Node* root = e.CreateNode("Services");
    root->AddChild("Inner")->AddComponent<ServicesManager>();
  });
  ServicesManager* services = Start();
  ASSERT_NE(services, nullptr);
  EXPECT_EQ(services->node()->name(), "Inner");
  EXPECT_TRUE(engine->FindNode("Services")->dontDestroyOnLoad);  // the whole tree survives
  EXPECT_EQ(engine->FindObjectsOfType<ServicesManager>(true).size(), 1u);
}

TEST_F(StartUpTest, SecondServicesNodeGivesWay) {
  ServicesManager* services = Start();
  Node* extra = engine->CreateNode("Extra");
  extra->AddComponent<ServicesManager>();
  RunFrames(1);
  EXPECT_EQ(ServicesManager::get(), services);
  EXPECT_EQ(engine->FindNode("Extra"), nullptr);
}

TEST_F(StartUpTest, MissingTemplateStillReachesTheGameScene) {
  ServicesManager* services = Start(false);
  ASSERT_NE(services, nullptr);
  EXPECT_TRUE(log.Has("starting bare services", true));
  RunFrames(4);
  EXPECT_EQ(engine->Scenes().activeSceneIndex(), 1);
}

TEST_F(StartUpTest, OutsideTheStartUpSceneTheFirstFrameLoadsNothing) {
  engine->Scenes().LoadSceneNow(1);
  ServicesManager::Initialize(*engine);
  RunFrames(3);
  EXPECT_FALSE(log.Has("Starting the Async Loading"));
  EXPECT_EQ(engine->Scenes().loadCount(), 1);
}

}  // namespace
}  // namespace ib::test
