// The bot in the shipped game: it draws and sends a hero through the touch screen, walks it into
// the level, and at the level's end taps through the result screens, a won level to the next
// one (the plain reward while no video is on offer) and a lost one to a retry.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "app/bot/AutoPlayer.h"
#include "meta/Powerup.h"
#include "meta/PowerupsManager.h"
#include "platform/core/Application.h"
#include "platform/core/Time.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiFactory.h"

namespace ib::test {
namespace {

class BotScenario : public GameScenario {
 protected:
  ~BotScenario() override { Application::quitRequested = false; }

  AutoPlayer* AddBot(int levels) {
    Application::quitRequested = false;
    return engine->AddSystem(
        std::make_unique<AutoPlayer>(levels, 1, bot::LoadStrokeSets(Application::contentPath + "/bot")));
  }
  // Runs until the condition holds, at most this many game seconds; false when it never did.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }
  bool Playing() const { return game() && game()->currentState == GameState::Playing; }
};

TEST_F(BotScenario, DrawsSendsWalksAndTapsThroughTheResultsToTheNextLevelOrARetry) {
  // No video on offer: the bot takes the plain reward.
  adsMode = "none";
  AutoPlayer* bot = AddBot(2);
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  ASSERT_TRUE(RunUntil([&] { return Playing(); }, 60.0f)) << "the bot drew and sent a hero";
  EXPECT_GE(Parts().size(), 5u);
  ASSERT_TRUE(RunUntil([&] { return characters()->currentGroundDefender; }, 5.0f));
  const float startZ = characters()->currentGroundDefender->node()->Position().z;
  RunSeconds(4.0f);
  EXPECT_GT(characters()->currentGroundDefender->node()->Position().z, startZ + 3.0f) << "it walks into the level";

  game()->EndGame(true);  // as the finish line ends it
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == 2; }, 20.0f));
  EXPECT_EQ(CountLog("UIManager claims 20 coins"), 1) << "the plain reward: no video is on offer";
  ASSERT_EQ(bot->played().size(), 1u);
  EXPECT_EQ(bot->played()[0].shown, 1);
  EXPECT_EQ(bot->played()[0].layout, "Level_Meadow");
  EXPECT_TRUE(bot->played()[0].won);
  EXPECT_GT(bot->played()[0].seconds, 4.0);

  // Level 2 asks for a weapon: the bot arms the hero before it sends it.
  ASSERT_TRUE(RunUntil([&] { return Playing(); }, 60.0f));
  ASSERT_TRUE(RunUntil([&] { return characters()->currentGroundDefender; }, 5.0f));
  EXPECT_TRUE(characters()->currentGroundDefender->hasWeapon);
  RunSeconds(1.0f);
  characters()->currentGroundDefender->GetDamage(characters()->currentGroundDefender->health, nullptr);
  // Its second level played, the bot still taps on, then ends the run once the retry is up.
  ASSERT_TRUE(RunUntil([&] { return Application::quitRequested; }, 20.0f));
  EXPECT_EQ(CountLog("UIManager.ShowResultsPanel(loss)"), 1);
  ASSERT_EQ(bot->played().size(), 2u);
  EXPECT_EQ(bot->played()[1].shown, 2);
  EXPECT_FALSE(bot->played()[1].won);
  EXPECT_FALSE(bot->stoppedEarly());
  EXPECT_EQ(game()->currentFakeLevelIndex, 2) << "a retry plays the same level";
}

TEST_F(BotScenario, TakesTheSaveMeVideoOnceALevelAndDeclinesTheSkip) {
  AutoPlayer* bot = AddBot(2);
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  ASSERT_TRUE(RunUntil([&] { return Playing() && characters()->currentGroundDefender; }, 60.0f));
  // The river's triple shot lies before the first wave: the hero falls with it running.
  PowerupsManager* powerups = PowerupsManager::get();
  auto tripleShot = [&]() -> Powerup* {
    for (const ActivePowerup& a : powerups->activePowersList)
      if (a.type == PowerupType::TRIPLE_SHOT && a.powerup) return a.powerup.get();
    return nullptr;
  };
  ASSERT_TRUE(RunUntil([&] { return tripleShot() != nullptr; }, 30.0f));
  Ref<StickmanDefender> hero = characters()->currentGroundDefender;
  hero->GetDamage(hero->health, nullptr);
  const float left = tripleShot()->SecondsLeft();
  // (The hero is held by reference: a level lost meanwhile would take it with the scene.)
  ASSERT_TRUE(RunUntil([&] { return !hero || (hero->node()->activeSelf() && !hero->isDead); }, 15.0f));
  ASSERT_TRUE(hero) << "revived by its video";
  EXPECT_TRUE(log.Has("OnSaveMe:", true));
  EXPECT_FALSE(game()->gameEnded);
  ASSERT_NE(tripleShot(), nullptr) << "the power-up outlives the fall";
  EXPECT_GT(hero->multishootNShots, 0);
  EXPECT_GT(tripleShot()->SecondsLeft(), left - 1.5f) << "and stood still while the hero was down";
  RunSeconds(1.5f);  // past the moment the revived hero is spared
  hero->GetDamage(hero->health, nullptr);
  // The second fall offers to skip the level: the bot declines, and the level is lost.
  ASSERT_TRUE(RunUntil([&] { return bot->played().size() == 1u; }, 15.0f));
  EXPECT_FALSE(bot->played()[0].won);
  EXPECT_FALSE(log.Has("OnSkipLevel:", true));
  EXPECT_EQ(CountLog("UIManager.ShowResultsPanel(loss)"), 1);
}

TEST_F(BotScenario, ALevelThatDoesNotEndInTimeIsCountedLostAndRestartedFromThePauseMenu) {
  AutoPlayer* bot = AddBot(2);
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  ASSERT_TRUE(RunUntil([&] { return Playing() && characters()->currentGroundDefender; }, 60.0f));
  characters()->characterCanMove = false;  // stuck at the start: the level cannot be finished
  const int startsBefore = CountLog("UIManager shows the level start: LEVEL 1");
  ASSERT_TRUE(RunUntil([&] { return bot->played().size() == 1u; }, static_cast<float>(AutoPlayer::kPlayLimit) + 5.0f));
  EXPECT_FALSE(bot->played()[0].won);
  EXPECT_GE(bot->played()[0].seconds, AutoPlayer::kPlayLimit);
  ASSERT_TRUE(RunUntil([&] { return CountLog("UIManager shows the level start: LEVEL 1") > startsBefore; }, 10.0f))
      << "the bot paused and restarted the level";
  EXPECT_EQ(CountLog("UIManager paused the game"), 1);
  EXPECT_TRUE(log.Has("OnRestartLevel:Level_1_r0", true));
  EXPECT_FALSE(bot->stoppedEarly());
  EXPECT_FALSE(Application::quitRequested) << "the run goes on with the same level";
  EXPECT_EQ(game()->currentFakeLevelIndex, 1);
  EXPECT_EQ(Time::timeScale(), 1.0f);
}

}  // namespace
}  // namespace ib::test
