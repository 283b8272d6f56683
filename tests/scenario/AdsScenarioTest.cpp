// Ads and remote configuration on the shipped game: a remote value fetched at one start decides
// what the next start offers, the banner from its level, --ads none, the videos of a headless
// run finishing by themselves, and the cards as they look on a phone-sized screen.
//
// With INKBRAWL_SHOTS_DIR set, the pictures of the cards are also written there as PNGs.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <thread>

#include "GameScenario.h"
#include "LoopbackHttpServer.h"
#include "app/StartUp.h"
#include "persistence/DbManager.h"
#include "platform/ads/AdService.h"
#include "platform/ads/SimulatedAdService.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSystem.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib::test {
namespace {

using Points = std::vector<glm::vec2>;

class AdsScenario : public GameScenario {
 protected:
  // The shipped game started with the program's plug-ins for these options, up to the game
  // scene at a shown level.
  bool StartWith(RunOptions options, int shownLevel) {
    options.level = shownLevel;
    InstallPlugins(*engine, options);
    AddShippedContent(*engine);
    std::string error;
    if (!ib::StartGame(*engine, error)) {
      ADD_FAILURE() << error;
      return false;
    }
    for (int i = 0; i < 600 && !(engine->Scenes().activeSceneIndex() == 1 && GameManager::get()); ++i) RunFrames(1);
    RunFrames(2);
    return GameManager::get() != nullptr;
  }
  MaxAdsManager* rules() const {
    ServicesManager* s = ServicesManager::get();
    return s ? s->adsManager.get() : nullptr;
  }
  SimulatedAdService* ads() const { return dynamic_cast<SimulatedAdService*>(AdService::Of(engine.get())); }
  // Frames until the remote values are in (the server answers in wall time).
  bool RunUntilRetrieved() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ServicesManager::remoteInfoRetrieved && std::chrono::steady_clock::now() < until) {
      RunFrames(1);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return ServicesManager::remoteInfoRetrieved;
  }
};

TEST_F(AdsScenario, ARemoteStartLevelForReadyMadeWeaponsReachesTheNextStart) {
  LoopbackHttpServer server;
  server.SetReply({200, R"({"Premade_Weapons_Start_Level": "2"})"});
  CustomSettings::GameSettings::Get().remoteConfigUrl = server.Url("/config.json");
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  ASSERT_TRUE(RunUntilRetrieved());
  EXPECT_EQ(DbManager::get()->GetRemoteSetting("Premade_Weapons_Start_Level"), "2");

  // The next start has no server at all: the stored value is what counts.
  NewRun();
  CustomSettings::GameSettings::Get().remoteConfigUrl = "";
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  for (const Points& s : {Points{{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}},
                          Points{{0.49f, 0.33f}, {0.38f, 0.40f}, {0.28f, 0.47f}},
                          Points{{0.51f, 0.33f}, {0.62f, 0.40f}, {0.72f, 0.47f}},
                          Points{{0.49f, 0.56f}, {0.44f, 0.67f}, {0.38f, 0.78f}},
                          Points{{0.51f, 0.56f}, {0.56f, 0.67f}, {0.62f, 0.78f}}}) {
    Stroke(s, 14);
  }
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  EXPECT_TRUE(WidgetActive("WeaponButtonSword")) << "ready-made weapons offered on shown level 2";
  EXPECT_EQ(server.requests(), 1);
}

TEST_F(AdsScenario, TheBannerComesFromItsLevelOn) {
  RunOptions options;
  options.noRender = true;
  ASSERT_TRUE(StartWith(options, 2));
  ASSERT_NE(ads(), nullptr);
  EXPECT_FALSE(ads()->IsBannerDisplayed());
  NewRun();
  ASSERT_TRUE(StartWith(options, 3));
  EXPECT_TRUE(ads()->IsBannerDisplayed());
  EXPECT_TRUE(log.Has("Success showing banner, should be displaying now"));
  Node* banner = engine->FindNode("AdsCanvas/AdBanner");
  ASSERT_NE(banner, nullptr);
  EXPECT_TRUE(banner->activeInHierarchy());

  // The draw zone's buttons sit where the banner is: it steps aside while the player draws and
  // comes back once the hero is in play.
  TapToStart();
  EXPECT_FALSE(ads()->IsBannerDisplayed()) << "hidden while drawing";
  DrawAndSendStartedHero();
  EXPECT_TRUE(ads()->IsBannerDisplayed()) << "back in play";
}

TEST_F(AdsScenario, WithAdsNoneNoVideoIsEverShown) {
  RunOptions options;
  options.noRender = true;
  options.ads = "none";
  ASSERT_TRUE(StartWith(options, 5));
  ASSERT_NE(rules(), nullptr);
  EXPECT_FALSE(rules()->IsRewardedReady());
  bool answered = false;
  rules()->ShowRewarded([&](bool) { answered = true; }, true);
  RunSeconds(6.0f);
  EXPECT_FALSE(answered);
  EXPECT_TRUE(log.Has("Rewarded not ready yet"));
  EXPECT_EQ(ads()->card(), SimulatedAdService::Card::None);
  for (const AdRecord& r : ads()->Records()) EXPECT_NE(r.op + r.kind, "showrewarded");
}

TEST_F(AdsScenario, AHeadlessRunsVideoEndsByItselfWithTheReward) {
  RunOptions options;
  options.noRender = true;
  ASSERT_TRUE(StartWith(options, 5));
  ASSERT_TRUE(rules()->IsRewardedReady());
  std::optional<bool> earned;
  rules()->ShowRewarded([&](bool e) { earned = e; }, true);
  EXPECT_EQ(ads()->card(), SimulatedAdService::Card::Rewarded);
  for (int i = 0; i < 600 && !earned; ++i) RunFrames(1);
  EXPECT_EQ(earned, std::optional<bool>(true));
  EXPECT_TRUE(rules()->skipNextInterstitialBecauseReward);

  // The next check is skipped; with a due interstitial the one after shows and closes by itself.
  int goneOn = 0;
  rules()->ShowInterstitialIfNeeded([&] { ++goneOn; });
  EXPECT_EQ(goneOn, 1);
  rules()->nInterstitialsToAvoid = 0;
  rules()->shouldShowInterstitialByFrequency = true;
  rules()->ShowInterstitialIfNeeded([&] { ++goneOn; });
  EXPECT_EQ(ads()->card(), SimulatedAdService::Card::Interstitial);
  for (int i = 0; i < 600 && goneOn < 2; ++i) RunFrames(1);
  EXPECT_EQ(goneOn, 2);
}

TEST_F(AdsScenario, APlayersTapsGoToTheCardAndNotToTheScreensUnderIt) {
  RunOptions options;
  options.noRender = true;
  ASSERT_TRUE(StartWith(options, 5));
  // A player at the screen: the cards wait for their buttons.
  SimulatedAdService::Settings atTheScreen;
  auto* service = static_cast<SimulatedAdService*>(
      engine->AddSystem<AdService>(std::make_unique<SimulatedAdService>(atTheScreen)));
  std::vector<bool> earned;
  rules()->ShowRewarded([&](bool e) { earned.push_back(e); }, false);
  ASSERT_EQ(service->card(), SimulatedAdService::Card::Rewarded);
  Tap("TapToStartButton");
  EXPECT_FALSE(game()->uIManager->initialSetupComplete) << "the card's shade takes the tap";
  Tap("AdSkipButton");
  EXPECT_EQ(earned, std::vector<bool>{false});

  rules()->ShowRewarded([&](bool e) { earned.push_back(e); }, false);
  RunSeconds(SimulatedAdService::kRewardedSeconds + 0.5f);
  EXPECT_EQ(service->card(), SimulatedAdService::Card::Rewarded) << "it waits for the player";
  Tap("AdClaimButton");
  EXPECT_EQ(earned, (std::vector<bool>{false, true}));
  Tap("TapToStartButton");
  EXPECT_TRUE(game()->uIManager->initialSetupComplete) << "with the card gone the game takes taps again";
}

// The cards on a phone-sized screen, drawn offscreen.
class AdCardsPictures : public AdsScenario {
 protected:
  void SetUp() override {
    RunOptions options;
    options.headless = true;
    options.windowWidth = 720;
    options.windowHeight = 1280;
    ASSERT_TRUE(StartWith(options, 3));
    render = engine->GetSystem<RenderSystem>();
    if (!render || !render->ok()) GTEST_SKIP() << "no offscreen GL context here";
  }
  RenderSystem* render = nullptr;
};

TEST_F(AdCardsPictures, TheVideoTheInterstitialAndTheBannerShowOnScreen) {
  // The banner: the game's lilac-white strip along the bottom edge, the game above it.
  ASSERT_TRUE(ads()->IsBannerDisplayed());
  Picture banner = TakePicture("banner");
  ASSERT_FALSE(banner.empty());
  EXPECT_TRUE(NearColour(banner.At(360, banner.height - 20), {0.93f, 0.94f, 0.99f, 1.0f}));

  // The video mid-countdown: the card's sky-blue "video" in the middle of the screen.
  rules()->ShowRewarded([](bool) {}, false);
  RunSeconds(2.0f);
  Picture video = TakePicture("rewarded_countdown");
  EXPECT_TRUE(NearColour(video.At(560, 410), {0.26f, 0.62f, 1.0f, 1.0f}));
  ads()->PressClose();

  AdService::Of(engine.get())->ShowInterstitial([](bool) {});
  RunSeconds(0.5f);
  Picture inter = TakePicture("interstitial");
  EXPECT_TRUE(NearColour(inter.At(30, 1100), {0.55f, 0.42f, 0.98f, 1.0f}));
}

}  // namespace
}  // namespace ib::test
