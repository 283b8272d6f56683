// The draw zone around the strokes: tap to start, moving the zone away to look at the level
// and back, the start events of the first stroke, and the first level's tutorial.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "creation/DrawZoneUIController.h"
#include "persistence/CustomSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

class DrawZoneScenario : public GameScenario {
 protected:
  void TapAt(glm::vec2 screen) {
    auto* input = engine->GetSystem<InputSystem>();
    input->TouchDown(screen);
    RunFrames(1);
    input->TouchUp(screen);
    RunFrames(2);
  }
  UIManager* ui() const { return game()->uIManager.get(); }
  // Beside the card, where the level shows.
  static glm::vec2 Outside() { return {8.0f, 640.0f}; }
  int Events(const std::string& op, const std::string& name) const {
    int n = 0;
    for (auto& e : Analytics::Events()) n += e.op == op && e.name == name ? 1 : 0;
    return n;
  }
};

TEST_F(DrawZoneScenario, TheZoneMovesAwayToShowTheLevelAndComesBack) {
  ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
  EXPECT_FALSE(WidgetActive("DrawPanel")) << "hidden until the tap";
  TapToStart();
  ASSERT_TRUE(ui()->initialSetupComplete);
  EXPECT_FALSE(WidgetActive("TapToStartButton"));
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  ASSERT_EQ(Parts().size(), 1u);
  const float ink = draw()->usedInk;
  ui()->OnTapToStart();  // a second tap starts nothing again
  EXPECT_EQ(draw()->usedInk, ink);

  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_TRUE(ui()->tapOutToogle);
  EXPECT_TRUE(draw()->blockDrawing);
  EXPECT_FALSE(Parts()[0]->node()->activeSelf()) << "the drawing hides with the zone";
  EXPECT_GT(PanelPoint({0.5f, 0.0f}).y, 1000.0f) << "the card went down";
  draw()->OnWeaponButtonPressed({"AnyWeapon"});
  draw()->isSomethingDrawn = false;
  draw()->OnWeaponButtonPressed({"AnyWeapon"});
  EXPECT_FALSE(draw()->isSomethingDrawn) << "premade weapons are ignored while the zone is away";

  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_FALSE(ui()->tapOutToogle);
  EXPECT_FALSE(draw()->blockDrawing);
  EXPECT_TRUE(Parts()[0]->node()->activeSelf());
  EXPECT_NEAR(PanelPoint({0.5f, 0.0f}).y, 330.0f * 720.0f / 1080.0f, 2.0f);
  Stroke({{0.3f, 0.3f}, {0.3f, 0.5f}}, 10);
  EXPECT_EQ(Parts().size(), 2u);

  // From manual rigging on the zone stays.
  draw()->isSomethingDrawn = true;
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::RIGGING);
  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_FALSE(ui()->tapOutToogle);
}

TEST_F(DrawZoneScenario, TheFirstLevelKeepsItsZoneAndShowsItsTutorial) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  DrawZoneUIController* zone = draw()->drawZoneUIController.get();
  ASSERT_NE(zone, nullptr);
  EXPECT_EQ(zone->drawInstructions->text, "Draw him a body");
  EXPECT_TRUE(zone->fingerAnimation->activeSelf());
  EXPECT_FALSE(draw()->vitruvianMan->node()->activeSelf());
  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_FALSE(ui()->tapOutToogle) << "the first level's zone cannot be moved away";
  Stroke({{0.5f, 0.4f}, {0.5f, 0.6f}}, 10);
  EXPECT_FALSE(zone->fingerAnimation->activeSelf()) << "the finger goes at the first stroke";
  EXPECT_FALSE(zone->tutorialActivated);
}

TEST_F(DrawZoneScenario, StartEventsGoOutOnceAtTheFirstStroke) {
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  TapToStart();
  const std::string name = game()->LevelEventName();
  EXPECT_EQ(Events("LevelStarted", name), 0) << "not before a stroke";
  EXPECT_EQ(draw()->drawZoneUIController->drawInstructions->text, "Draw Your Monster");
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  Stroke({{0.3f, 0.3f}, {0.3f, 0.5f}}, 10);
  EXPECT_EQ(Events("LevelStarted", name), 1);
  EXPECT_EQ(Events("CustomEvent", "UniqueStart_" + name), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", -1), game()->currentLevelPrefabIndex);

  // The same layout slot again: no unique start, but a start.
  game()->RestartGame();
  RunFrames(3);
  TapToStart();
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  EXPECT_EQ(Events("LevelStarted", name), 2);
  EXPECT_EQ(Events("CustomEvent", "UniqueStart_" + name), 1);
}

}  // namespace
}  // namespace ib::test
