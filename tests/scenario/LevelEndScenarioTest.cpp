// The end of a level on the shipped game, through the input layer: the hero walks over the
// finish line and wins, the result card comes half a second later and its button loads the
// next level; a hero that dies loses, and the card's button plays the same level again. The
// dump says how the level ended.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "flow/ResultCard.h"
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
  // A wide-legged hero with a sword-like weapon stroke, sent into the level.
  void DrawAndSendHero() {
    TapToStart();
    Stroke({{0.5f, 0.28f}, {0.5f, 0.40f}, {0.5f, 0.52f}}, 18);
    Stroke({{0.49f, 0.31f}, {0.36f, 0.36f}, {0.24f, 0.42f}});
    Stroke({{0.51f, 0.31f}, {0.64f, 0.36f}, {0.76f, 0.42f}});
    Stroke({{0.49f, 0.53f}, {0.40f, 0.66f}, {0.32f, 0.80f}});
    Stroke({{0.51f, 0.53f}, {0.60f, 0.66f}, {0.68f, 0.80f}});
    Tap("GoToRiggingButton");
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
    EXPECT_TRUE(input()->StrokeWidget("WeaponDrawPanel", {{0.4f, 0.3f}, {0.5f, 0.5f}, {0.6f, 0.7f}}, 12));
    RunFrames(16);
    Tap("CreateAndStartPlayingButton");
    ASSERT_NE(characters()->currentGroundDefender.get(), nullptr);
    RunSeconds(1.2f);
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
  ResultCard* Card() const { return engine->FindObjectOfType<ResultCard>(true); }
  std::string ButtonLabel() const {
    ResultCard* card = Card();
    return card && card->buttonLabel ? card->buttonLabel->text : "";
  }
};

TEST_F(LevelEndScenario, CrossingTheFinishLineWinsAndTheCardsButtonLoadsTheNextLevel) {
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
  EXPECT_FALSE(WidgetActive("ResultButton")) << "the card waits half a second";

  RunSeconds(0.6f);
  ASSERT_TRUE(WidgetActive("ResultButton"));
  EXPECT_EQ(ButtonLabel(), "NEXT LEVEL");
  EXPECT_EQ(CountLog("UIManager.ShowResultsPanel(win)"), 1);

  Tap("ResultButton");
  RunFrames(10);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->currentFakeLevelIndex, 3) << "the next level is loaded";
  EXPECT_FALSE(game()->gameEnded);
  EXPECT_TRUE(Dump()["levelResult"].is_null());
  EXPECT_FALSE(WidgetActive("ResultButton")) << "the new level starts without the card";
}

TEST_F(LevelEndScenario, ALossShowsTheCardAndRetryPlaysTheSameLevelAgain) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawAndSendHero();
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  hero->GetDamage(hero->health, nullptr);
  game()->EndGame(true);  // a late win (an enemy dying in the clean-up) changes nothing
  EXPECT_EQ(Dump()["levelResult"], "lost");
  RunSeconds(0.6f);
  ASSERT_TRUE(WidgetActive("ResultButton"));
  EXPECT_EQ(ButtonLabel(), "RETRY");

  Tap("ResultButton");
  RunFrames(10);
  ASSERT_NE(game(), nullptr);
  EXPECT_EQ(game()->currentFakeLevelIndex, 2) << "the same level again";
  EXPECT_EQ(game()->currentState, GameState::Menu);
  EXPECT_TRUE(Dump()["levelResult"].is_null());
}

}  // namespace
}  // namespace ib::test
