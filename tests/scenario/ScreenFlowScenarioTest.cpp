// The screens around a level on the shipped game, through the input layer: the level banner
// and the boss banner at the start, pausing and resuming (the pause button, Escape, the window
// losing focus) at the awkward moments too, and the ways out of a level taken once however
// fast they are tapped. The dump names the screen showing.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "flow/LevelView.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class ScreenFlowScenario : public GameScenario {
 protected:
  InputSystem* input() { return engine->GetSystem<InputSystem>(); }
  // A tap that waits frames, not game seconds: game time stands still while paused.
  void TapNow(const std::string& widget) {
    EXPECT_TRUE(input()->TapWidget(widget)) << widget;
    RunFrames(25);
  }
  void PressEscape() {
    input()->PressKey(KeyCode::Escape);
    RunFrames(3);
  }
  float TimeScale() const { return Time::timeScale(); }
  UIManager* ui() const { return game()->uIManager.get(); }
  // Plays until the win screen's buttons are up.
  void WinToTheRewards() {
    game()->EndGame(true);
    ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
    RunSeconds(3.2f);  // the no-thanks button can be pressed
  }
  int LevelStarts() const { return CountLog("UIManager shows the level start: LEVEL " + std::to_string(shown)); }
  int shown = 3;
};

TEST_F(ScreenFlowScenario, TheLevelStartsOnItsNumberAndATapOpensTheDrawZone) {
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  EXPECT_EQ(Screen(), "levelStart");
  EXPECT_EQ(ui()->levelText->text, "LEVEL 3");
  EXPECT_TRUE(WidgetActive("TapToStartButton"));
  EXPECT_FALSE(WidgetActive("PauseButton")) << "nothing to pause before the hero is sent";
  EXPECT_FALSE(WidgetActive("BossBanner")) << "not a boss level";
  PressEscape();
  EXPECT_EQ(TimeScale(), 1.0f) << "Escape pauses only a level in play";

  TapToStart();
  EXPECT_EQ(Screen(), "drawing");
  EXPECT_FALSE(WidgetActive("TapToStartButton"));
  EXPECT_TRUE(WidgetActive("DrawPanel"));
}

TEST_F(ScreenFlowScenario, TheBossLevelShowsItsBannerUntilTheHeroIsSent) {
  ASSERT_TRUE(StartGame(10, DrawMode::FREE));
  ASSERT_EQ(game()->levels[static_cast<std::size_t>(game()->currentLevelPrefabIndex)].name, "Level_Boss");
  RunSeconds(0.5f);
  EXPECT_TRUE(WidgetActive("BossBanner"));
  EXPECT_EQ(Screen(), "levelStart");
  TapToStart();
  RunSeconds(0.5f);
  EXPECT_FALSE(WidgetActive("BossBanner")) << "the tap to start puts it away";
}

TEST_F(ScreenFlowScenario, ThePauseButtonAndEscapePauseAndResumeAndTheRestartShowsOnlyWhilePaused) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  ASSERT_EQ(Screen(), "play");
  ASSERT_TRUE(WidgetActive("PauseButton"));
  EXPECT_FALSE(WidgetActive("HudRestartButton"));

  struct Way {
    const char* pause;
    const char* resume;
  };
  for (const Way way : {Way{"PauseButton", "ResumeButton"}, Way{"PauseButton", "PauseButton"}, Way{"Escape", "Escape"}}) {
    SCOPED_TRACE(std::string(way.pause) + " then " + way.resume);
    if (std::string(way.pause) == "Escape") {
      PressEscape();
    } else {
      TapNow(way.pause);
    }
    EXPECT_EQ(Screen(), "pause");
    EXPECT_EQ(TimeScale(), 0.0f);
    EXPECT_TRUE(WidgetActive("HudRestartButton"));
    EXPECT_TRUE(WidgetActive("PlayIcon"));
    EXPECT_FALSE(WidgetActive("PauseIcon"));
    const glm::vec3 at = characters()->currentGroundDefender->node()->Position();
    RunFrames(30);
    EXPECT_EQ(characters()->currentGroundDefender->node()->Position(), at) << "nothing moves while paused";
    if (std::string(way.resume) == "Escape") {
      PressEscape();
    } else {
      TapNow(way.resume);
    }
    EXPECT_EQ(Screen(), "play");
    EXPECT_EQ(TimeScale(), game()->originalTimeScale);
    EXPECT_FALSE(WidgetActive("HudRestartButton"));
    EXPECT_TRUE(WidgetActive("PauseIcon"));
  }
}

TEST_F(ScreenFlowScenario, LosingFocusPausesAndComingBackLeavesThePauseMenuUp) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  engine->SetApplicationPaused(true);
  RunFrames(2);
  EXPECT_EQ(Screen(), "pause");
  engine->SetApplicationPaused(false);
  RunFrames(2);
  EXPECT_EQ(Screen(), "pause") << "the player resumes when ready";
  EXPECT_EQ(TimeScale(), 0.0f);
  engine->SetApplicationPaused(true);  // and away again: still paused, not toggled back
  RunFrames(2);
  EXPECT_EQ(TimeScale(), 0.0f);
  engine->SetApplicationPaused(false);
  TapNow("ResumeButton");
  EXPECT_EQ(Screen(), "play");
  EXPECT_EQ(TimeScale(), 1.0f);
}

TEST_F(ScreenFlowScenario, APauseDuringTheHerosSpinHoldsItAndTheLandingGoesOnAfterTheResume) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero(0.0f);
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_TRUE(WidgetActive("PauseButton")) << "the pause button comes with the sending";
  TapNow("PauseButton");
  ASSERT_EQ(Screen(), "pause");
  RunFrames(120);  // two real seconds: far longer than the spin, which waits in game time
  EXPECT_FALSE(hero->healthBarController && hero->healthBarController->node()->activeSelf()) << "still in the air";
  TapNow("ResumeButton");
  RunSeconds(1.5f);
  EXPECT_EQ(Screen(), "play");
  EXPECT_EQ(game()->currentState, GameState::Playing);
  EXPECT_TRUE(hero->healthBarController && hero->healthBarController->node()->activeSelf()) << "it landed";
  EXPECT_GT(hero->node()->Forward().z, 0.95f) << "facing into the level";
}

TEST_F(ScreenFlowScenario, TheResultScreensCannotBePausedAndALevelEndingWhilePausedShowsItsResults) {
  adsMode = "none";  // no second chance: the fall loses the level at once
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  TapNow("PauseButton");
  ASSERT_EQ(TimeScale(), 0.0f);
  // A level ended from outside game time (the hero's death in the same frame as the pause).
  characters()->currentGroundDefender->GetDamage(characters()->currentGroundDefender->health, nullptr);
  EXPECT_EQ(Screen(), "ending");
  ASSERT_TRUE(RunUntil([&] { return Screen() == "lose"; }, 2.0f)) << "the results come in real time";
  EXPECT_EQ(TimeScale(), 1.0f) << "and the game runs on under them";
  EXPECT_FALSE(WidgetActive("HudRestartButton"));
  EXPECT_FALSE(WidgetActive("PauseButton"));
  PressEscape();
  engine->SetApplicationPaused(true);
  RunFrames(2);
  engine->SetApplicationPaused(false);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Screen(), "lose");
  TapNow("RetryButton");
  ASSERT_TRUE(RunUntil([&] { return game() && !game()->gameEnded && Screen() == "levelStart"; }, 3.0f));
}

TEST_F(ScreenFlowScenario, OnTheWayToTheNextLevelNothingPausesAndAStoppedClockDoesNotHoldItUp) {
  ASSERT_TRUE(StartGame(shown, DrawMode::FREE));
  DrawAndSendHero();
  WinToTheRewards();
  TapNow("NoThanksButton");
  ASSERT_EQ(Screen(), "leaving");
  PressEscape();
  engine->SetApplicationPaused(true);
  RunFrames(2);
  engine->SetApplicationPaused(false);
  EXPECT_EQ(Screen(), "leaving") << "no pause menu over the coins and the interstitial";
  EXPECT_EQ(TimeScale(), 1.0f);
  // An interstitial over the game may stop its clock; when it closes the next level still comes,
  // at the level's own time scale.
  ASSERT_TRUE(RunUntil([&] { return ui()->loadingScreen->node()->activeSelf(); }, 3.0f)) << "the curtain closes";
  Time::SetTimeScale(0.0f);
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == shown + 1; }, 3.0f));
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(Screen(), "levelStart");
}

TEST_F(ScreenFlowScenario, TheRestartOfThePauseMenuReloadsTheLevelOnceAtItsOwnTimeScale) {
  ASSERT_TRUE(StartGame(7, DrawMode::FREE));
  shown = 7;
  DrawAndSendHero();
  TapNow("PauseButton");
  const int slot = game()->currentLevelPrefabIndex;
  const int startsBefore = LevelStarts();
  // Two taps in quick succession, as a hurried thumb does.
  input()->TapWidget("HudRestartButton");
  RunFrames(2);
  ui()->OnRestartGame();
  ASSERT_TRUE(RunUntil([&] { return game() && LevelStarts() > startsBefore; }, 2.0f));
  RunFrames(30);
  EXPECT_EQ(LevelStarts(), startsBefore + 1) << "reloaded once";
  EXPECT_EQ(game()->currentFakeLevelIndex, 7);
  EXPECT_EQ(TimeScale(), 1.0f);
  EXPECT_EQ(CountLog("<b>[Vimba Events] </b>OnRestartLevel:Level_7_r" + std::to_string(slot)), 1)
      << "the restart names the level without zero-filling";
}

TEST_F(ScreenFlowScenario, RetryAndTheRewardButtonsActOnceHoweverFastTheyAreTapped) {
  ASSERT_TRUE(StartGame(shown, DrawMode::FREE));
  DrawAndSendHero();
  WinToTheRewards();
  ui()->ClaimCoins(nullptr);  // nothing to claim: ignored
  EXPECT_EQ(Screen(), "win");
  // Both reward buttons in the same moment: one pays, and one next level follows.
  input()->TapWidget("NoThanksButton");
  RunFrames(1);
  input()->TapWidget("RewardMultiplierButton");
  RunFrames(1);
  ui()->OnNextGame();
  ui()->OnNextGameBypassInterstitial();
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == shown + 1; }, 4.0f));
  RunFrames(30);
  EXPECT_EQ(game()->currentFakeLevelIndex, shown + 1) << "one level on, not two";
  int claims = 0;
  for (const auto& line : log.Lines()) claims += line.text.rfind("UIManager claims ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(claims, 1);

  shown += 1;
  DrawAndSendHero();
  characters()->currentGroundDefender->GetDamage(characters()->currentGroundDefender->health, nullptr);
  ASSERT_TRUE(RunUntil([&] { return WidgetActive("CloseButton"); }, 1.0f)) << "the second chance is offered";
  input()->TapWidget("CloseButton");  // and declined
  ASSERT_TRUE(RunUntil([&] { return WidgetActive("RetryButton"); }, 2.0f));
  const int startsBefore = LevelStarts();
  input()->TapWidget("RetryButton");
  RunFrames(1);
  ui()->OnRetryGame();
  ASSERT_TRUE(RunUntil([&] { return LevelStarts() > startsBefore; }, 2.0f));
  RunFrames(30);
  EXPECT_EQ(LevelStarts(), startsBefore + 1) << "one retry";
}

}  // namespace
}  // namespace ib::test
