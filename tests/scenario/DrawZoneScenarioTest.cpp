// The draw zone around the strokes: tap to start, moving the zone away to look at the level
// and back, the start events of the first stroke, and the first level's tutorial.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "creation/DrawZoneUIController.h"
#include "persistence/CustomSettings.h"
#include "platform/input/InputSystem.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/render/TubeMesh.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiEffects.h"
#include "platform/ui/UiTree.h"

namespace ib::test {
namespace {

// Two coordinate systems meet in these tests. Raw touches, widget rectangles and projected tube
// points are screen pixels with y growing downward, while Stroke and PanelPoint take fractions of
// the card, (0.5, 0) being the middle of its top edge. Canvas lengths shrink by 720/1080 on the
// way to pixels, so 330 units come out as 220 pixels.
class DrawZoneScenario : public GameScenario {
 protected:
  // Touches a bare screen point instead of a named widget, so whatever lies there has to react.
  // The frame between down and up lets the press be seen before its release.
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
  UiRect ScreenRectOf(const std::string& widget) const {
    RectTransform* rt = UiTree::FindWidget(widget);
    // A missing widget fails the test but does not end it: an ASSERT cannot be used in a function
    // that returns a value, so an empty rectangle goes back to the caller.
    EXPECT_NE(rt, nullptr) << widget;
    return rt ? rt->ScreenRect() : UiRect{};
  }
  // The screen box of the drawing: every tube, its round ends included.
  UiRect DrawingOnScreen() const {
    // The box starts inside out so that the first corner sets both ends; with no parts it stays
    // that way, so callers need a drawing first.
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (MonsterBodyPart* p : Parts()) {
      TubeMesh* tube = p->tube();
      const BoundingBox b = tube->bounds();
      // The three bits of k pick min or max per axis: k = 5 is max x, min y, max z. All eight
      // local corners are projected because a turned or scaled tube can have any of them outermost
      // on the screen.
      for (int k = 0; k < 8; ++k) {
        const glm::vec3 corner((k & 1) ? b.max().x : b.min().x, (k & 2) ? b.max().y : b.min().y,
                               (k & 4) ? b.max().z : b.min().z);
        const glm::vec2 at = ScreenOf(tube->node()->TransformPoint(corner));
        lo = glm::min(lo, at);
        hi = glm::max(hi, at);
      }
    }
    return UiRect::FromMinMax(lo, hi);
  }
  // The stick figure: torso, arms, legs.
  void DrawStickFigure(float armSpan = 0.22f) {
    // The order of the strokes fixes their index in Parts(): torso, two arms, two legs. The arms
    // end armSpan to either side of the middle, so 0.22 reaches x = 0.28 and 0.72.
    Stroke({{0.5f, 0.30f}, {0.5f, 0.55f}}, 14);
    Stroke({{0.49f, 0.33f}, {0.5f - armSpan, 0.47f}}, 14);
    Stroke({{0.51f, 0.33f}, {0.5f + armSpan, 0.47f}}, 14);
    Stroke({{0.49f, 0.56f}, {0.38f, 0.78f}}, 14);
    Stroke({{0.51f, 0.56f}, {0.62f, 0.78f}}, 14);
  }
  int Events(const std::string& op, const std::string& name) const {
    // Counts over the whole recorded list, so a second start in the same test adds to the first.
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
  // Called directly because the button is already hidden. The ink used by the first stroke would
  // change if the setup ran twice.
  ui()->OnTapToStart();  // a second tap starts nothing again
  EXPECT_EQ(draw()->usedInk, ink);

  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_TRUE(ui()->tapOutToogle);
  EXPECT_TRUE(draw()->blockDrawing);
  EXPECT_FALSE(Parts()[0]->node()->activeSelf()) << "the drawing hides with the zone";
  // The card's top edge sits near 220 while the card is up, so a value above 1000 can only mean
  // that it was lowered.
  EXPECT_GT(PanelPoint({0.5f, 0.0f}).y, 1000.0f) << "the card went down";
  draw()->OnWeaponButtonPressed({"AnyWeapon"});
  // The flag is cleared between the presses, so if it is true afterwards the second press must
  // have set it.
  draw()->isSomethingDrawn = false;
  draw()->OnWeaponButtonPressed({"AnyWeapon"});
  EXPECT_FALSE(draw()->isSomethingDrawn) << "premade weapons are ignored while the zone is away";

  TapAt(Outside());
  RunSeconds(0.5f);
  EXPECT_FALSE(ui()->tapOutToogle);
  EXPECT_FALSE(draw()->blockDrawing);
  EXPECT_TRUE(Parts()[0]->node()->activeSelf());
  EXPECT_NEAR(PanelPoint({0.5f, 0.0f}).y, 330.0f * 720.0f / 1080.0f, 2.0f);
  // A real stroke shows that drawing works again, beyond the blockDrawing flag being off.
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

TEST_F(DrawZoneScenario, TouchesWhileTheZoneSlidesInDrawNothing) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  auto* input = engine->GetSystem<InputSystem>();
  // Read before the tap, since the button is hidden once the game has started.
  const glm::vec2 centre = WidgetCentre("TapToStartButton");
  ASSERT_TRUE(input->TapWidget("TapToStartButton"));
  // Only six frames pass, so the touches below arrive before initialSetupComplete is set.
  RunFrames(6);
  // The second click of a double click, under a cursor that stays as the card slides in.
  input->TouchDown(centre);
  RunFrames(1);
  input->TouchUp(centre);
  RunFrames(2);
  // A finger that goes down while the card slides and moves on once it has stopped.
  input->TouchDown(centre + glm::vec2(0.0f, 60.0f));
  // The finger stays down through this wait. The loop is bounded so that a setup that never
  // completes fails the assertion below instead of hanging.
  for (int i = 0; i < 120 && !ui()->initialSetupComplete; ++i) RunFrames(1);
  ASSERT_TRUE(ui()->initialSetupComplete);
  // Ten moves of 8 pixels carry the held finger 80 pixels sideways, enough to leave a visible
  // stroke if a touch begun during the slide were accepted.
  for (int k = 1; k <= 10; ++k) {
    input->TouchMove(centre + glm::vec2(8.0f * static_cast<float>(k), 60.0f));
    RunFrames(1);
  }
  input->TouchUp(centre + glm::vec2(80.0f, 60.0f));
  RunFrames(3);
  auto parts = Parts();
  // Stops the test on a wrong count, because the parts are indexed next and the later indices 4
  // and 5 build on these three.
  ASSERT_EQ(parts.size(), 3u) << "the head and its eyes, nothing drawn";
  EXPECT_TRUE(parts[0]->isFirstPart);
  for (MonsterBodyPart* p : parts) EXPECT_EQ(p->bodyPart, BodyPart::HEAD);
  EXPECT_FLOAT_EQ(draw()->usedInk, 0.0f);
  Tap("UndoButton");
  EXPECT_EQ(Parts().size(), 3u) << "undo has nothing to take";
  // A body under the head rigs with its legs.
  Stroke({{0.5f, 0.36f}, {0.5f, 0.55f}}, 12);
  Stroke({{0.46f, 0.56f}, {0.40f, 0.75f}}, 12);
  Stroke({{0.54f, 0.56f}, {0.60f, 0.75f}}, 12);
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
  EXPECT_EQ(CountLog("No Legs"), 0);
  // Parts 0 to 2 are the head and eyes and 3 is the body, so 4 is the leg drawn first, on the
  // card's left: it becomes the hero's right leg.
  EXPECT_EQ(Parts()[4]->bodyPart, BodyPart::RIGHT_LEG);
  EXPECT_EQ(Parts()[5]->bodyPart, BodyPart::LEFT_LEG);
}

TEST_F(DrawZoneScenario, TappingTheLoweredZoneBringsItBackAndDrawsNothing) {
  for (bool weapon : {false, true}) {
    SCOPED_TRACE(weapon ? "weapon phase" : "body phase");
    NewRun();
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    TapToStart();
    DrawStickFigure();
    if (weapon) {
      Tap("GoToRiggingButton");
      ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
      RunSeconds(0.5f);
    }
    // Taken after any change of phase, so the comparison at the end covers nothing but the two
    // taps.
    const std::size_t parts = Parts().size();
    const float ink = draw()->usedInk;
    TapAt(Outside());
    RunSeconds(0.5f);
    ASSERT_TRUE(ui()->tapOutToogle);
    // The point 3% down the card has to be on the screen, or the next tap would miss the card.
    ASSERT_LT(PanelPoint({0.5f, 0.03f}).y, 1270.0f) << "the lowered card shows at the bottom";
    TapAt(PanelPoint({0.5f, 0.03f}));
    RunSeconds(0.5f);
    EXPECT_FALSE(ui()->tapOutToogle);
    EXPECT_FALSE(draw()->blockDrawing);
    EXPECT_NEAR(PanelPoint({0.5f, 0.0f}).y, 330.0f * 720.0f / 1080.0f, 2.0f) << "the card is back up";
    EXPECT_EQ(Parts().size(), parts) << "the tap that brought it back is no stroke";
    EXPECT_FLOAT_EQ(draw()->usedInk, ink);
  }
}

TEST_F(DrawZoneScenario, TheOutlineTurnsIntoAStraightLineForTheWeapon) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  EXPECT_TRUE(WidgetActive("DotLine"));
  EXPECT_FALSE(WidgetActive("StraightLine"));
  DrawStickFigure();
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  EXPECT_FALSE(WidgetActive("DotLine")) << "the dots go";
  ASSERT_TRUE(WidgetActive("StraightLine"));
  // Every piece of the line shows, on the edge the dots ran along.
  const UiRect outline = ScreenRectOf("StraightLine");
  Node* line = UiTree::FindWidget("StraightLine")->node();
  ASSERT_EQ(line->ChildCount(), 8u);
  for (std::size_t i = 0; i < line->ChildCount(); ++i) {
    Node* piece = line->Child(i);
    SCOPED_TRACE(piece->name());
    EXPECT_TRUE(piece->activeSelf());
    ASSERT_NE(piece->GetComponent<Image>(), nullptr);
    EXPECT_GT(piece->GetComponent<Image>()->color.a, 0.5f);
    const UiRect r = piece->GetComponent<RectTransform>()->ScreenRect();
    // A piece's centre within 40 pixels of one of the four edge lines is enough, so corner pieces
    // and side pieces pass the same check.
    const bool onAnEdge = std::abs(r.center().x - outline.min.x) < 40.0f || std::abs(r.center().x - outline.max().x) < 40.0f ||
                          std::abs(r.center().y - outline.min.y) < 40.0f || std::abs(r.center().y - outline.max().y) < 40.0f;
    EXPECT_TRUE(onAnEdge);
  }
}

TEST_F(DrawZoneScenario, NothingOfTheZoneCoversTheCardsOutline) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  auto expectClear = [&](const std::string& outlineName) {
    const UiRect outline = ScreenRectOf(outlineName);
    Node* zone = draw()->drawZoneUIController->node();
    Node* card = draw()->drawPanel->node();
    for (Graphic* g : zone->GetComponentsInChildren<Graphic>()) {
      Node* n = g->node();
      // The card and its children are meant to lie inside the outline, and a fully transparent
      // graphic hides nothing.
      if (n == card || n->IsChildOf(card) || g->color.a <= 0.0f) continue;
      UiRect r = n->GetComponent<RectTransform>()->ScreenRect();
      // A drop shadow is drawn too.
      if (auto* shadow = n->GetComponent<Shadow>()) {
        const glm::vec2 off = shadow->effectDistance * (720.0f / 1080.0f);
        // The rectangle grows to hold both the graphic and its shifted shadow, whichever way the
        // shadow falls.
        r = UiRect::FromMinMax(glm::min(r.min, r.min + off), glm::max(r.max(), r.max() + off));
      }
      // The comparisons are strict: a graphic that only touches the outline's edge does not count
      // as covering it.
      const bool overlaps = r.min.x < outline.max().x && r.max().x > outline.min.x && r.min.y < outline.max().y &&
                            r.max().y > outline.min.y;
      EXPECT_FALSE(overlaps) << n->name() << " hides part of the drawing";
    }
  };
  expectClear("DotLine");
  // A stroke drawn up to the card's top edge is drawn (and seen) up to it.
  Stroke({{0.5f, 0.4f}, {0.5f, -0.05f}}, 30);
  ASSERT_EQ(Parts().size(), 1u);
  TubeMesh* tube = Parts()[0]->tube();
  // The stroke aims 5% above the card, and its last point must end no lower than 15 pixels below
  // the top edge.
  EXPECT_LT(ScreenOf(tube->node()->TransformPoint(tube->points.back())).y, PanelPoint({0.5f, 0.0f}).y + 15.0f);
  // Takes the test stroke away so that the figure is rigged without it.
  Tap("UndoButton");
  DrawStickFigure();
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  expectClear("StraightLine");
}

TEST_F(DrawZoneScenario, TheBodyMovedAsideForTheWeaponStaysOnTheCard) {
  struct Case {
    const char* what;
    float armSpan;
  };
  // The wide case spans x = 0.04 to 0.96, which leaves almost no room to move the body aside.
  for (const Case& c : {Case{"the stick figure", 0.22f}, Case{"arms to the card's edges", 0.46f}}) {
    SCOPED_TRACE(c.what);
    NewRun();
    ASSERT_TRUE(StartGame(2, DrawMode::FREE));
    TapToStart();
    DrawStickFigure(c.armSpan);
    // Measured before the weapon step, as the reference for the size the hero is sent at.
    // LossyScale includes the parents' scale, so a resize higher up would show too.
    const glm::vec3 drawnScale = characters()->currentDefender->node()->LossyScale();
    Tap("GoToRiggingButton");
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
    RunSeconds(0.6f);
    const UiRect body = DrawingOnScreen();
    const UiRect outline = ScreenRectOf("StraightLine");
    const float bannerBottom = ScreenRectOf("InstructionsPanel").max().y;
    EXPECT_GE(body.min.x, outline.min.x - 1.0f);
    EXPECT_LE(body.max().x, outline.max().x + 1.0f);
    // With y growing downward, the larger value is the lower edge: the body must start below both
    // the outline's top and the banner.
    EXPECT_GE(body.min.y, std::max(outline.min.y, bannerBottom) - 1.0f);
    EXPECT_LE(body.max().y, outline.max().y + 1.0f);
    // Aside: left of the card's middle as far as it fits.
    EXPECT_LT(body.center().x, outline.center().x + 2.0f);
    Tap("CreateAndStartPlayingButton");
    ASSERT_TRUE(characters()->currentGroundDefender);
    const glm::vec3 sentScale = characters()->currentGroundDefender->node()->LossyScale();
    EXPECT_NEAR(sentScale.x, drawnScale.x, 1e-4f) << "it plays at the size it was drawn";
  }
}

TEST_F(DrawZoneScenario, StartEventsGoOutOnceAtTheFirstStroke) {
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  TapToStart();
  // Kept from the first start, so the counts after the restart also show that the level reports
  // under the same name.
  const std::string name = game()->LevelEventName();
  EXPECT_EQ(Events("LevelStarted", name), 0) << "not before a stroke";
  EXPECT_EQ(draw()->drawZoneUIController->drawInstructions->text, "Draw Your Monster");
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  Stroke({{0.3f, 0.3f}, {0.3f, 0.5f}}, 10);
  // Two strokes were drawn, yet only the first one sends the start.
  EXPECT_EQ(Events("LevelStarted", name), 1);
  EXPECT_EQ(Events("CustomEvent", "UniqueStart_" + name), 1);
  EXPECT_EQ(PlayerPrefs::GetInt("LastLevel", -1), game()->currentLevelPrefabIndex);

  // The same layout slot again: no unique start, but a start.
  game()->RestartGame();
  RunFrames(3);
  TapToStart();
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  // The total includes the start before the restart, so 2 means one new event, while the unique
  // start stays at 1.
  EXPECT_EQ(Events("LevelStarted", name), 2);
  EXPECT_EQ(Events("CustomEvent", "UniqueStart_" + name), 1);
}

}  // namespace
}  // namespace ib::test
