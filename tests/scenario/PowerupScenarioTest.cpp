// Power-ups in the shipped game, played through the touch screen by the bot: on the first levels
// the hero turns aside for the pickups near its way and takes them; their bars stack above it and
// their chips show; the level's end takes every effect away at once.

#include <algorithm>
#include <functional>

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

TEST_F(PowerupScenario, TheBotTakesTheFirstPowerupsAndTheLevelsEndTakesTheirEffectsAway) {
  // The river brings the triple shot and the orchard the shield, each a step off the straight
  // way before the first wave.
  struct Case {
    int level;
    PowerupType kind;
    std::function<bool(const StickmanDefender&)> effectOn;
  } cases[] = {
      {2, PowerupType::TRIPLE_SHOT, [](const StickmanDefender& h) { return h.multishootNShots > 0; }},
      {3, PowerupType::SHIELD, [](const StickmanDefender& h) { return h.isInvulnerable; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.kind));
    NewRun();
    Application::quitRequested = false;
    engine->AddSystem(std::make_unique<AutoPlayer>(1, 1, bot::LoadStrokeSets(Application::contentPath + "/bot")));
    ASSERT_TRUE(StartGame(c.level, DrawMode::FREE));
    ASSERT_TRUE(RunUntil([&] { return game()->currentState == GameState::Playing; }, 60.0f));
    PowerupsManager* manager = PowerupsManager::get();
    ASSERT_NE(manager, nullptr);
    ASSERT_TRUE(RunUntil([&] { return Took(*manager, c.kind); }, 30.0f)) << "the bot turned aside";
    StickmanDefender* hero = characters()->currentGroundDefender.get();
    ASSERT_NE(hero, nullptr);
    EXPECT_TRUE(c.effectOn(*hero));
    EXPECT_GE(manager->activePowerBars.size(), 1u);
    EXPECT_GE(manager->powerupsPanel->ChildCount(), 1u) << "its chip shows";

    game()->EndGame(true);
    EXPECT_EQ(hero->multishootNShots, 0);
    EXPECT_FALSE(hero->isInvulnerable);
    EXPECT_EQ(characters()->speedMultiplier, 1.0f);
    EXPECT_TRUE(manager->activePowersList.empty());
  }
}

}  // namespace
}  // namespace ib::test
