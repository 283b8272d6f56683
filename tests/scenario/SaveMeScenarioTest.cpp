// The second chance on the shipped game, through the input layer: the hero falls with a video
// ready and the save-me offer counts down; its video revives the hero, the next fall offers to
// skip the level, and declining, a countdown running out or no video at all lose the level.
// The desktop ad service plays the videos (five seconds, then they close with their reward);
// its skip button closes one early.
//
// With INKBRAWL_SHOTS_DIR set, the pictures of the offer are also written there as PNGs.

#include <gtest/gtest.h>

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "app/StartUp.h"
#include "platform/core/SceneManager.h"
#include "platform/render/RenderSystem.h"
#include "meta/SaveMePopupController.h"
#include "platform/core/Plugins.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class SaveMeScenario : public GameScenario {
 protected:
  // A tap through the input layer; false when the widget could not be tapped.
  bool TapNow(const std::string& widget) {
    const bool tapped = engine->GetSystem<InputSystem>()->TapWidget(widget);
    RunFrames(2);
    return tapped;
  }
  void Play() {
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    DrawAndSendHero();
    ASSERT_EQ(Screen(), "play");
  }
  // The hero falls to one mighty blow.
  void Fall() {
    StickmanDefender* hero = Hero();
    ASSERT_NE(hero, nullptr);
    hero->GetDamage(hero->maxHealth * 10.0f, nullptr);
    RunFrames(2);
  }
  SaveMePopupController* Offer() const { return engine->FindObjectOfType<SaveMePopupController>(false); }
  bool OfferShown() const { return Offer() && Offer()->node()->activeInHierarchy(); }
  // Taps the video button and lets the video play to its end.
  void WatchVideo() {
    ASSERT_TRUE(TapNow("VideoButton"));
    EXPECT_TRUE(Offer()->watchingVideo());
  }
};

TEST_F(SaveMeScenario, AVideoRevivesTheHeroThenTheNextFallSkipsTheLevel) {
  Play();
  Fall();
  ASSERT_TRUE(OfferShown());
  EXPECT_EQ(Screen(), "saveMe");
  EXPECT_FALSE(Hero()->node()->activeSelf()) << "the fallen hero is hidden";
  EXPECT_NE(Offer()->tittleText->text, "SKIP LEVEL");
  EXPECT_FALSE(game()->gameEnded);

  WatchVideo();
  TapNow("VideoButton");  // a second press while the video plays asks for nothing more
  EXPECT_EQ(CountLog("Trying to show rewarded"), 1);
  ASSERT_TRUE(RunUntil([&] { return !OfferShown(); }, 7.0f)) << "the video ends with its reward";
  EXPECT_EQ(CountLog("Trying to show rewarded"), 1) << "one video for the one offer";
  EXPECT_TRUE(log.Has("OnSaveMe:" + game()->LevelEventName(), true));
  StickmanDefender* hero = Hero();
  ASSERT_TRUE(RunUntil([&] { return hero->node()->activeSelf() && !hero->isDead; }, 3.0f)) << "revived";
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth);
  EXPECT_EQ(Screen(), "play");
  EXPECT_TRUE(characters()->characterCanMove) << "and playing on";
  EXPECT_FALSE(game()->gameEnded);

  Fall();
  ASSERT_TRUE(OfferShown()) << "the second fall offers to skip";
  EXPECT_EQ(Offer()->tittleText->text, "SKIP LEVEL");
  EXPECT_EQ(Offer()->mainBackgroundImage->color, Offer()->skipmainBGColor);
  EXPECT_EQ(Offer()->dotsCircleImage->color, Offer()->skipDotsCircleColor);
  WatchVideo();
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == 3; }, 10.0f)) << "the next level";
  EXPECT_TRUE(log.Has("OnSkipLevel:Level_002_r1", true));
}

TEST_F(SaveMeScenario, DecliningOrLettingTheCountdownRunOutLosesTheLevel) {
  for (const bool byButton : {true, false}) {
    SCOPED_TRACE(byButton ? "no thanks" : "countdown");
    NewRun();
    Play();
    Fall();
    ASSERT_TRUE(OfferShown());
    if (byButton) {
      ASSERT_TRUE(TapNow("CloseButton"));
    } else {
      RunSeconds(4.8f);
      EXPECT_TRUE(OfferShown()) << "five seconds to decide";
      EXPECT_EQ(Offer()->countdownText->text, "0");
    }
    ASSERT_TRUE(RunUntil([&] { return Screen() == "lose"; }, 2.0f));
    EXPECT_FALSE(OfferShown());
    EXPECT_TRUE(DrawManager::lostLastGame);
  }
}

TEST_F(SaveMeScenario, ALevelWonWhileTheHeroIsDownTakesTheOfferAway) {
  Play();
  Fall();
  ASSERT_TRUE(OfferShown());
  game()->EndGame(true);  // the marked enemy falls to a blast meanwhile
  ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
  EXPECT_FALSE(OfferShown()) << "nothing stands over the results";
  RunSeconds(5.0f);
  EXPECT_EQ(Screen(), "win") << "and no countdown loses the won level";
  EXPECT_FALSE(DrawManager::lostLastGame);
}

TEST_F(SaveMeScenario, AVideoClosedEarlyGivesNothingAndTheCountdownGoesOn) {
  Play();
  Fall();
  RunSeconds(1.5f);
  const float left = Offer()->currentTime;
  WatchVideo();
  RunSeconds(1.0f);
  ASSERT_TRUE(TapNow("AdSkipButton"));
  EXPECT_TRUE(OfferShown());
  EXPECT_FALSE(Offer()->watchingVideo());
  EXPECT_NEAR(Offer()->currentTime, left, 0.1f) << "the countdown stood still while the video played";
  EXPECT_FALSE(Hero()->node()->activeSelf());
  EXPECT_FALSE(log.Has("OnSaveMe:", true));
  ASSERT_TRUE(RunUntil([&] { return Screen() == "lose"; }, left + 1.0f)) << "and runs out";
}

TEST_F(SaveMeScenario, WithoutAVideoTheFallLosesAtOnceAndAFreshAttemptOffersSaveMeAgain) {
  adsMode = "none";
  Play();
  Fall();
  EXPECT_FALSE(OfferShown());
  ASSERT_TRUE(RunUntil([&] { return Screen() == "lose"; }, 2.0f));
  EXPECT_FALSE(log.Has("SaveMePopupController shows", true));

  // With videos, an attempt after a revive and a loss starts with the save-me offer again.
  adsMode = "ready";
  NewRun();
  Play();
  Fall();
  WatchVideo();
  ASSERT_TRUE(RunUntil([&] { return Hero()->node()->activeSelf() && !Hero()->isDead; }, 9.0f));
  Fall();
  ASSERT_TRUE(TapNow("CloseButton"));
  ASSERT_TRUE(RunUntil([&] { return Screen() == "lose"; }, 2.0f));
  ASSERT_TRUE(TapNow("RetryButton"));
  ASSERT_TRUE(RunUntil([&] { return game() && Screen() == "levelStart"; }, 6.0f));
  DrawAndSendHero();
  Fall();
  ASSERT_TRUE(OfferShown());
  EXPECT_NE(Offer()->tittleText->text, "SKIP LEVEL");
  EXPECT_FALSE(Offer()->isSkipGameMode);
}

TEST_F(SaveMeScenario, TheLevelBarFollowsTheWins) {
  ASSERT_TRUE(StartGame(5, DrawMode::FREE));
  auto label = [&](int i) {
    return engine->FindNode("Canvas/LevelsBar/Level" + std::to_string(i) + "/Number")->GetComponent<Text>()->text;
  };
  EXPECT_EQ(label(1), "1");
  EXPECT_EQ(label(5), "5");
  auto shown = [&](int i, const char* icon) {
    return engine->FindNode("Canvas/LevelsBar/Level" + std::to_string(i) + "/" + icon)->activeSelf();
  };
  EXPECT_TRUE(shown(5, "BonusIcon")) << "the current level 5 plays the bonus layout";
  EXPECT_FALSE(shown(2, "SpecialIcon")) << "level 2 (the river, special) is played";
  DrawAndSendHero();
  game()->EndGame(true);
  ASSERT_TRUE(RunUntil([&] { return WidgetActive("NoThanksButton"); }, 4.0f));
  RunSeconds(3.2f);
  ASSERT_TRUE(TapNow("NoThanksButton"));
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == 6 && Screen() == "levelStart"; }, 8.0f));
  RunFrames(2);
  EXPECT_EQ(label(1), "6") << "the next group of five";
  EXPECT_EQ(label(5), "10");
  EXPECT_TRUE(shown(1, "SpecialIcon")) << "the current level 6 plays the vault, a special layout";
  EXPECT_FALSE(shown(5, "BonusIcon"));
}

// The offer on a phone-sized screen, drawn offscreen: the save-me card, then the skip card in
// its own colours.
class SaveMePictures : public SaveMeScenario {
 protected:
  void SetUp() override {
    RunOptions options;
    options.headless = true;
    options.windowWidth = 720;
    options.windowHeight = 1280;
    options.level = 2;
    InstallPlugins(*engine, options);
    AddShippedContent(*engine);
    std::string error;
    ASSERT_TRUE(ib::StartGame(*engine, error)) << error;
    for (int i = 0; i < 600 && !(engine->Scenes().activeSceneIndex() == 1 && GameManager::get()); ++i) RunFrames(1);
    RunFrames(2);
    ASSERT_NE(GameManager::get(), nullptr);
    render = engine->GetSystem<RenderSystem>();
    if (!render || !render->ok()) GTEST_SKIP() << "no offscreen GL context here";
  }
  RenderSystem* render = nullptr;
};

TEST_F(SaveMePictures, TheOfferAndItsSkipLookShowOnScreen) {
  DrawAndSendHero();
  Fall();
  ASSERT_TRUE(OfferShown());
  RunSeconds(0.5f);
  // Left of the countdown ring, in the middle of the card.
  const Picture saveMe = TakePicture("saveme_offer");
  ASSERT_FALSE(saveMe.empty());
  EXPECT_TRUE(NearColour(saveMe.At(190, 615), Offer()->mainBackgroundImage->color)) << "the card";

  WatchVideo();
  ASSERT_TRUE(RunUntil([&] { return Hero()->node()->activeSelf() && !Hero()->isDead; }, 9.0f));
  Fall();
  ASSERT_TRUE(OfferShown());
  RunSeconds(0.5f);
  const Picture skip = TakePicture("saveme_skip_offer");
  EXPECT_TRUE(NearColour(skip.At(190, 615), Offer()->skipmainBGColor)) << "the card in the skip colour";
}

}  // namespace
}  // namespace ib::test
