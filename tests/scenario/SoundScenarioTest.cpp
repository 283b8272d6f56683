// The game's sounds on the shipped game, through the input layer: the music from the start,
// a click for each button, strokes, the landing, a coin, a shot at an enemy and its death —
// each recorded when its moment comes, as a player would hear it.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "GameScenario.h"
#include "combat/StickmanEnemy.h"
#include "meta/QuarnCoin.h"
#include "platform/audio/Audio.h"
#include "platform/core/TemplateLibrary.h"
#include "services/GameSounds.h"

namespace ib::test {
namespace {

class SoundScenario : public GameScenario {
 protected:
};

TEST_F(SoundScenario, EachMomentOfALevelPlaysItsSound) {
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  EXPECT_EQ(Audio::music(), sounds::kMusic);
  EXPECT_EQ(Audio::Count(sounds::kButton), 0);
  EXPECT_EQ(Audio::Count(sounds::kStroke), 0);
  DrawAndSendHero();  // taps to start, draws, taps the rigging and sending buttons
  EXPECT_GT(Audio::Count(sounds::kStroke), 0) << "drawing scratches";
  EXPECT_GE(Audio::Count(sounds::kButton), 2) << "the buttons of the drawing click";
  ASSERT_TRUE(RunUntil([] { return Audio::Count(sounds::kLand) == 1; }, 3.0f)) << "the hero lands once";

  // A coin lying at the hero's feet is picked up.
  StickmanDefender* hero = Hero();
  ASSERT_NE(hero, nullptr);
  auto coins = engine->FindObjectsOfType<QuarnCoin>();
  ASSERT_FALSE(coins.empty());
  EXPECT_EQ(Audio::Count(sounds::kCoin), 0);
  coins[0]->node()->SetPosition(hero->node()->Position());
  ASSERT_TRUE(RunUntil([] { return Audio::Count(sounds::kCoin) == 1; }, 1.0f));

  // An enemy in front of the hero is shot at until it falls.
  const int deathsBefore = Audio::Count(sounds::kDeath);
  Node* enemy = engine->Templates().Instantiate("Enemy_Stickman", hero->node()->Position() + glm::vec3(0, 0, 3),
                                                glm::quat(1, 0, 0, 0));
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(RunUntil([] { return Audio::Count(sounds::kShot) > 0; }, 5.0f));
  ASSERT_TRUE(RunUntil([&] { return Audio::Count(sounds::kDeath) > deathsBefore; }, 15.0f));
  const auto& heard = Audio::Recorded();
  const auto firstShot = std::find(heard.begin(), heard.end(), sounds::kShot);
  const auto lastDeath = std::find(heard.rbegin(), heard.rend(), sounds::kDeath).base() - 1;
  EXPECT_LT(firstShot - heard.begin(), lastDeath - heard.begin()) << "the shot came before the death";
}

}  // namespace
}  // namespace ib::test
