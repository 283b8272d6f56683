// The end of a level on the shipped game, through the input layer: the hero walks over the
// finish line and wins, the win screen comes and its no-thanks button pays the plain reward and
// loads the next level; a hero that dies loses, and the lose screen's retry plays the same
// level again. The dump says how the level ended and which screen shows.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "flow/LevelView.h"
#include "platform/core/Plugins.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiFactory.h"

namespace ib::test {
namespace {

class LevelEndScenario : public GameScenario {
 protected:
  InputSystem* input() { return engine->GetSystem<InputSystem>(); }
  nlohmann::json Dump() {
    nlohmann::json out;
    WriteDump(*engine, out);
    return out;
  }
  glm::vec2 At(float x, float y) const {
    return {x * static_cast<float>(Screen::width), y * static_cast<float>(Screen::height)};
  }
  // Holds the joystick pushed up (into the level) until the level ends or time runs out.
  void WalkUntilTheLevelEnds(float seconds) {
    input()->TouchDown(At(0.5f, 0.78f));
    RunFrames(1);
    for (int k = 1; k <= 6; ++k) {
      input()->TouchMove(At(0.5f, 0.78f - 0.02f * static_cast<float>(k)));
      RunFrames(1);
    }
    for (int frame = 0; frame < static_cast<int>(seconds * 60.0f) && !game()->gameEnded; ++frame) RunFrames(1);
    input()->TouchUp(At(0.5f, 0.66f));
    RunFrames(1);
  }
  // Runs until the condition holds, at most this many game seconds.
  std::string Screen() { return Dump()["screen"]; }
};

TEST_F(LevelEndScenario, CrossingTheFinishLineWinsAndNoThanksPaysThePlainRewardAndLoadsTheNextLevel) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  EXPECT_TRUE(Dump()["levelResult"].is_null()) << "still playing";
  // Most of the way there already: the walk over the line is what is looked at.
  hero->node()->SetPosition({hero->node()->Position().x, hero->node()->Position().y, 39.0f});
  RunSeconds(2.0f);  // as long as a player looks before steering (the landing settles)
  WalkUntilTheLevelEnds(6.0f);
  ASSERT_TRUE(game()->gameEnded) << "the hero got to z " << hero->node()->Position().z;
  EXPECT_EQ(Dump()["levelResult"], "won");
  EXPECT_GT(hero->node()->Position().z, 42.0f);
  EXPECT_EQ(Screen(), "ending");
  EXPECT_FALSE(WidgetActive("NoThanksButton")) << "the results wait half a second, the win panel a second more";

  ASSERT_TRUE(RunUntil([&] { return Screen() == "win"; }, 3.0f));
  EXPECT_EQ(CountLog("UIManager.ShowResultsPanel(win)"), 1);
  EXPECT_FALSE(WidgetActive("PauseButton")) << "no pause on the results";
  ASSERT_TRUE(RunUntil([&] { return WidgetActive("NoThanksButton"); }, 1.0f));
  // The plain reward is offered after a pause: at first a tap does nothing.
  Tap("NoThanksButton");
  EXPECT_EQ(Screen(), "win");
  RunSeconds(3.0f);
  const int reward = game()->currentLevel->levelReward;
  Tap("NoThanksButton");
  EXPECT_EQ(Screen(), "leaving");
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentFakeLevelIndex == 3; }, 5.0f)) << "the next level is loaded";
  EXPECT_FALSE(game()->gameEnded);
  EXPECT_TRUE(Dump()["levelResult"].is_null());
  EXPECT_EQ(CountLog("UIManager claims " + std::to_string(reward) + " coins"), 1) << "the layout's plain reward";
  EXPECT_EQ(Screen(), "levelStart");
  EXPECT_FALSE(WidgetActive("NoThanksButton")) << "the new level starts without the results";
}

TEST_F(LevelEndScenario, ALossShowsTheLoseScreenAndRetryPlaysTheSameLevelAgain) {
  adsMode = "none";  // no second chance: the fall loses the level at once
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  hero->GetDamage(hero->health, nullptr);
  game()->EndGame(true);  // a late win (an enemy dying in the clean-up) changes nothing
  EXPECT_EQ(Dump()["levelResult"], "lost");
  ASSERT_TRUE(RunUntil([&] { return WidgetActive("RetryButton"); }, 1.0f));
  EXPECT_EQ(Screen(), "lose");
  EXPECT_FALSE(WidgetActive("NoThanksButton"));

  Tap("RetryButton");
  ASSERT_TRUE(RunUntil([&] { return game() && game()->currentState == GameState::Menu && !game()->gameEnded; }, 3.0f));
  EXPECT_EQ(game()->currentFakeLevelIndex, 2) << "the same level again";
  EXPECT_TRUE(Dump()["levelResult"].is_null());
  EXPECT_EQ(Screen(), "levelStart");
}

}  // namespace
}  // namespace ib::test
