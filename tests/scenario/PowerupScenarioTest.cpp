// Power-ups in the shipped game, played through the touch screen by the bot: on the meadow the
// hero turns aside for the pickups near its way and takes them; their bars stack above it and
// their chips show; the level's end takes every effect away at once.

#include <algorithm>

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "app/bot/AutoPlayer.h"
#include "meta/PowerupsManager.h"
#include "platform/core/Application.h"

namespace ib::test {
namespace {

class PowerupScenario : public GameScenario {
 protected:
  ~PowerupScenario() override { Application::quitRequested = false; }
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f); ++i) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }
  static bool Took(const PowerupsManager& m, PowerupType t) {
    return std::find(m.pickedUp.begin(), m.pickedUp.end(), t) != m.pickedUp.end();
  }
};

TEST_F(PowerupScenario, TheBotTakesTheMeadowsPowerupsAndTheLevelsEndTakesTheirEffectsAway) {
  Application::quitRequested = false;
  engine->AddSystem(std::make_unique<AutoPlayer>(1, 1, bot::LoadStrokeSets(Application::contentPath + "/bot")));
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  ASSERT_TRUE(RunUntil([&] { return game()->currentState == GameState::Playing; }, 60.0f));
  PowerupsManager* manager = PowerupsManager::get();
  ASSERT_NE(manager, nullptr);
  // The triple shot and the shield lie before the wave, a step off the straight way.
  ASSERT_TRUE(RunUntil([&] { return Took(*manager, PowerupType::TRIPLE_SHOT); }, 30.0f)) << "the bot turned aside";
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  EXPECT_GT(hero->multishootNShots, 0);
  EXPECT_GE(manager->activePowerBars.size(), 1u);
  EXPECT_GE(manager->powerupsPanel->ChildCount(), 1u) << "its chip shows";
  ASSERT_TRUE(RunUntil([&] { return Took(*manager, PowerupType::SHIELD); }, 30.0f)) << "the bot turned aside";
  EXPECT_TRUE(hero->isInvulnerable);

  game()->EndGame(true);
  EXPECT_EQ(hero->multishootNShots, 0);
  EXPECT_FALSE(hero->isInvulnerable);
  EXPECT_EQ(characters()->speedMultiplier, 1.0f);
  EXPECT_TRUE(manager->activePowersList.empty());
}

}  // namespace
}  // namespace ib::test
