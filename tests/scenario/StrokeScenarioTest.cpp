// Strokes on the shipped draw zone: what becomes a body part, what the ink allows, what undo,
// erase, colours and interruptions do.

#include <gtest/gtest.h>

#include "GameScenario.h"
#include "platform/core/Engine.h"
#include "platform/input/InputSystem.h"
#include "platform/media/Haptics.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/LineRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/TubeMesh.h"

namespace ib::test {
namespace {

// Every test starts in the character drawing phase of a level 2 rigging game. Strokes are given as
// fractions of the draw card, PanelPoint turns such a fraction into a screen point, and ScreenOf
// brings world points back to the screen, so input and result are compared in the same space.
class StrokeScenario : public GameScenario {
 protected:
  // A fatal assertion here makes gtest skip the test body, so no test draws in a level that did
  // not open.
  void SetUp() override {
    ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
    TapToStart();
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER);
  }
  int LiveLines() const {
    int n = 0;
    // A line whose node is already destroyed counts as gone, even if the search still returns it.
    for (auto* l : engine->FindObjectsOfType<LineRenderer>()) n += l->node()->IsDestroyed() ? 0 : 1;
    return n;
  }
};

TEST_F(StrokeScenario, StrokesBecomeTubesInDrawingOrderLyingOnTheStroke) {
  Stroke({{0.5f, 0.3f}, {0.5f, 0.55f}}, 20);
  Stroke({{0.45f, 0.35f}, {0.3f, 0.45f}}, 12);
  Stroke({{0.55f, 0.35f}, {0.7f, 0.45f}}, 12);
  auto parts = Parts();
  ASSERT_EQ(parts.size(), 3u);
  EXPECT_EQ(LiveLines(), 0) << "the preview lines go once their parts exist";
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    MonsterBodyPart* p = parts[static_cast<std::size_t>(i)];
    EXPECT_EQ(p->node()->name(), "Body Part " + std::to_string(i));
    EXPECT_EQ(p->bodyPart, BodyPart::NONE);
    EXPECT_EQ(p->isFirstPart, i == 0);
    EXPECT_EQ(p->node()->Parent(), draw()->bodyMakingContainer.get());
    EXPECT_FLOAT_EQ(p->node()->LocalScale().x, 0.125f);
    TubeMesh* tube = p->tube();
    ASSERT_NE(tube, nullptr);
    // The tube's radius is half the draw zone's width setting, which is a diameter.
    EXPECT_FLOAT_EQ(tube->radius, draw()->tubeWidth * 0.5f);
    // The mesh collider comes one frame after the part.
    EXPECT_NE(p->node()->GetComponent<MeshCollider>(), nullptr);
    // Two end spheres, each with its own material.
    int caps = 0;
    // Only children with a renderer count as caps, so other child nodes would not upset the
    // number.
    for (std::size_t c = 0; c < p->node()->ChildCount(); ++c) caps += p->node()->Child(c)->GetComponent<MeshRenderer>() ? 1 : 0;
    EXPECT_EQ(caps, 2);
  }
  EXPECT_EQ(maker()->firstPart.get(), parts[0]);
  // One block of ink per part; undo relies on this pairing to know what the last stroke cost.
  EXPECT_EQ(maker()->inkBlocks.size(), 3u);

  // The tube lies on the stroke: its first point is where the finger went down and its last
  // where it lifted, on the screen.
  TubeMesh* torso = parts[0]->tube();
  // The points are local to the tube's node, so they go through TransformPoint to world space
  // before they are projected.
  glm::vec2 start = ScreenOf(torso->node()->TransformPoint(torso->points.front()));
  glm::vec2 end = ScreenOf(torso->node()->TransformPoint(torso->points.back()));
  EXPECT_NEAR(start.x, PanelPoint({0.5f, 0.3f}).x, 1.5f);
  EXPECT_NEAR(start.y, PanelPoint({0.5f, 0.3f}).y, 1.5f);
  EXPECT_NEAR(end.y, PanelPoint({0.5f, 0.55f}).y, 4.0f);
  // The body bounds hold every tube, and the hero stands on their centre.
  const BoundingBox& bounds = maker()->mainBounds;
  for (MonsterBodyPart* p : parts) {
    BoundingBox b = p->node()->GetComponent<MeshRenderer>()->bounds();
    EXPECT_TRUE(bounds.Contains(b.center));
  }
  StickmanDefender* hero = Hero();
  ASSERT_NE(hero, nullptr);
  EXPECT_NEAR(glm::distance(hero->selfRenderer->bounds().center, bounds.center), 0.0f, 1e-4f);
  EXPECT_GT(Haptics::Count(HapticPattern::LightImpact), 3);
}

TEST_F(StrokeScenario, ASinglePointStrokeIsABallWithBothSpheresOnIt) {
  // The tap goes down and up without moving, so the stroke holds a single point. It has no length,
  // hence both caps share one place and no ink is used.
  Tap("DrawPanel");
  auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  TubeMesh* tube = parts[0]->tube();
  ASSERT_EQ(tube->points.size(), 1u);
  Node* n = parts[0]->node();
  ASSERT_EQ(n->ChildCount(), 2u);
  EXPECT_EQ(n->Child(0)->LocalPosition(), n->Child(1)->LocalPosition());
  EXPECT_FLOAT_EQ(draw()->usedInk, 0.0f);
}

TEST_F(StrokeScenario, InkRunsOutMidStrokeAndLaterStrokesEndAtOnce) {
  // Lowered before the first touch so that the limit falls inside one stroke: the path crosses 0.8
  // of the card's width four times.
  draw()->inkLimit = 3.0f;
  // Back and forth across the card: far more than 3 ink.
  Stroke({{0.1f, 0.3f}, {0.9f, 0.32f}, {0.1f, 0.34f}, {0.9f, 0.36f}, {0.1f, 0.38f}}, 40);
  auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  const float used = draw()->usedInk;
  // The point that crosses the limit still counts, so the total ends at or a little above 3.0,
  // never below it.
  EXPECT_GE(used, 3.0f);
  EXPECT_LT(used, 3.0f + 0.3f) << "the stroke stops at the point that used the ink up";
  // Fewer points than the 40 steps of the drag: the moves after the ink ran out added nothing.
  EXPECT_LT(parts[0]->tube()->points.size(), 40u);
  EXPECT_FALSE(draw()->isDrawing);

  // With no ink left a touch still makes a part of a point or two where it went down.
  Stroke({{0.5f, 0.7f}, {0.6f, 0.8f}}, 10);
  parts = Parts();
  ASSERT_EQ(parts.size(), 2u);
  EXPECT_LE(parts[1]->tube()->points.size(), 2u);
  EXPECT_NEAR(ScreenOf(parts[1]->node()->Position()).y, PanelPoint({0.5f, 0.7f}).y, 1.5f);
}

TEST_F(StrokeScenario, ATouchThatBeginsOutsideTheZoneNeverDraws) {
  // A height of -0.1 lies off the card. The drag then ends in its middle, so sliding into the zone
  // with the finger already down must not start a stroke.
  const glm::vec2 outside = PanelPoint({0.5f, -0.1f});
  Drag(outside, PanelPoint({0.5f, 0.5f}), 15);
  EXPECT_TRUE(Parts().empty());
  EXPECT_EQ(LiveLines(), 0);
  EXPECT_FLOAT_EQ(draw()->usedInk, 0.0f);
  // A stroke that leaves the zone is cut there and built.
  Drag(PanelPoint({0.5f, 0.5f}), PanelPoint({0.5f, 1.2f}), 15);
  auto parts = Parts();
  ASSERT_EQ(parts.size(), 1u);
  // The finger goes on to 1.2, but the last point may pass the edge at 1.0 by at most 40 screen
  // units.
  glm::vec2 last = ScreenOf(parts[0]->node()->TransformPoint(parts[0]->tube()->points.back()));
  EXPECT_LE(last.y, PanelPoint({0.5f, 1.0f}).y + 40.0f);
}

TEST_F(StrokeScenario, AnotherFingerOnTheZoneLeavesTheDrawingFingersStrokeAlone) {
  struct Case {
    const char* what;
    std::vector<glm::vec2> other;  // the second finger: down, moves, up (fractions of the card)
  };
  const Case cases[] = {{"a tap inside the zone", {{0.2f, 0.5f}, {0.2f, 0.5f}}},
                        {"a finger sliding out of the zone", {{0.2f, 0.5f}, {0.1f, 0.6f}, {-0.2f, 0.6f}}}};
  auto* input = engine->GetSystem<InputSystem>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Both cases share one scene and their parts add up, so the count is taken afresh for each.
    const std::size_t before = Parts().size();
    ASSERT_TRUE(input->StrokeWidget("DrawPanel", {{0.5f, 0.3f}, {0.5f, 0.7f}}, 24));
    // Six frames into a stroke of 24 steps the first finger is still drawing when the second comes
    // down.
    RunFrames(6);
    input->TouchDown(PanelPoint(c.other.front()), 1);
    RunFrames(1);
    // Only the points between the first and the last are moves: the tap with two points makes
    // none, the slide with three makes one.
    for (std::size_t k = 1; k + 1 < c.other.size(); ++k) {
      input->TouchMove(PanelPoint(c.other[k]), 1);
      RunFrames(1);
    }
    input->TouchUp(PanelPoint(c.other.back()), 1);
    RunFrames(24);
    auto parts = Parts();
    ASSERT_EQ(parts.size(), before + 1) << "one stroke, the first finger's";
    TubeMesh* tube = parts.back()->tube();
    const glm::vec2 end = ScreenOf(tube->node()->TransformPoint(tube->points.back()));
    EXPECT_NEAR(end.y, PanelPoint({0.5f, 0.7f}).y, 4.0f) << "drawn to where the finger lifted";
    EXPECT_NEAR(end.x, PanelPoint({0.5f, 0.7f}).x, 2.0f);
  }
}

TEST_F(StrokeScenario, UndoGivesTheInkBackSoTheSameStrokeCostsTheSame) {
  Stroke({{0.5f, 0.3f}, {0.5f, 0.6f}}, 20);
  const float afterFirst = draw()->usedInk;
  Stroke({{0.3f, 0.4f}, {0.7f, 0.45f}}, 14);
  const float afterSecond = draw()->usedInk;
  const float secondBlock = maker()->inkBlocks.back();
  ASSERT_GT(secondBlock, 0.0f);

  Tap("UndoButton");
  EXPECT_EQ(Parts().size(), 1u);
  EXPECT_NEAR(draw()->usedInk, afterFirst, 1e-5f);
  Stroke({{0.3f, 0.4f}, {0.7f, 0.45f}}, 14);
  // Compared exactly, since the same stroke must give the same cost. The running total gets a
  // tolerance because adding and taking back floats can round.
  EXPECT_EQ(maker()->inkBlocks.back(), secondBlock);
  EXPECT_NEAR(draw()->usedInk, afterSecond, 1e-5f);
  // The parts were 0 and 1; undo removed 1, yet the redrawn stroke is 2.
  EXPECT_EQ(Parts().back()->node()->name(), "Body Part 2") << "numbers are never reused";

  // Undo down to nothing, and once more on an empty body.
  Tap("UndoButton");
  Tap("UndoButton");
  // Two parts were left, so this third tap meets an empty body and must not push the ink below
  // zero.
  Tap("UndoButton");
  EXPECT_TRUE(Parts().empty());
  EXPECT_NEAR(draw()->usedInk, 0.0f, 1e-5f);
}

TEST_F(StrokeScenario, EraseKeepsTheBoundsSoLaterStrokesAreCentredOnTheOldBox) {
  Stroke({{0.2f, 0.3f}, {0.2f, 0.6f}}, 14);
  Stroke({{0.8f, 0.3f}, {0.8f, 0.6f}}, 14);
  // A copy, not a reference: the box must stay as it was before the erase to be compared later.
  const BoundingBox before = maker()->mainBounds;
  Tap("EraseButton");
  EXPECT_TRUE(Parts().empty());
  EXPECT_FLOAT_EQ(draw()->usedInk, 0.0f);
  EXPECT_FALSE(draw()->isSomethingDrawn);
  Tap("GoToRiggingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER) << "nothing drawn: the rig button does nothing";

  Stroke({{0.5f, 0.4f}, {0.5f, 0.5f}}, 10);
  ASSERT_EQ(Parts().size(), 1u);
  EXPECT_TRUE(Parts()[0]->isFirstPart);
  // The new stroke at 0.5 lies between the old ones at 0.2 and 0.8. A box begun afresh would be
  // narrower and fail both checks.
  EXPECT_LE(maker()->mainBounds.min().x, before.min().x + 1e-5f);
  EXPECT_GE(maker()->mainBounds.max().x, before.max().x - 1e-5f);
  EXPECT_NEAR(glm::distance(Hero()->selfRenderer->bounds().center, before.center), 0.0f, 1e-3f);
}

TEST_F(StrokeScenario, ColourChangesAfterDrawingBringLaterStrokesCloser) {
  Tap("ColorRed");
  Tap("ColorBlue");
  EXPECT_FLOAT_EQ(draw()->canvasDrawingZIncrement, 0.0f) << "nothing drawn yet";
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  Tap("ColorRed");
  Tap("ColorRed");
  // Blue to red is one change and adds 0.015; the second tap on red adds nothing. Green then makes
  // it 0.03.
  EXPECT_FLOAT_EQ(draw()->canvasDrawingZIncrement, 0.015f) << "the same swatch twice counts once";
  Tap("ColorGreen");
  EXPECT_FLOAT_EQ(draw()->canvasDrawingZIncrement, 0.03f);
  Stroke({{0.3f, 0.3f}, {0.3f, 0.5f}}, 10);

  auto parts = Parts();
  ASSERT_EQ(parts.size(), 2u);
  Node* camNode = draw()->cam->node();
  // Distance along the camera's view direction, so where a stroke lies across the card does not
  // matter.
  auto depth = [&](MonsterBodyPart* p) { return glm::dot(p->node()->Position() - camNode->Position(), camNode->Forward()); };
  EXPECT_NEAR(depth(parts[0]), 2.2f, 1e-3f);
  // The second stroke was drawn after two counted changes: 2.2 - 0.03 = 2.17, nearer to the camera
  // than the first.
  EXPECT_NEAR(depth(parts[1]), 2.2f - 0.03f, 1e-3f);
  // Each part wears the brush it was drawn with, in a material of its own.
  auto color = [](MonsterBodyPart* p) { return p->node()->GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("_Color"); };
  EXPECT_EQ(color(parts[0]), MaterialLibrary::Get("Ink_Blue")->GetColor("_Color"));
  EXPECT_EQ(color(parts[1]), MaterialLibrary::Get("Ink_Green")->GetColor("_Color"));
  EXPECT_EQ(parts[1]->assignedColor, color(parts[1]));
  // Same colour but another object, so a change to one part's material leaves the library's ink as
  // it is.
  EXPECT_NE(parts[1]->node()->GetComponent<MeshRenderer>()->sharedMaterial(), MaterialLibrary::Get("Ink_Green").get());
}

TEST_F(StrokeScenario, GoingToTheBackgroundDropsTheStrokeAndItsInk) {
  auto* input = engine->GetSystem<InputSystem>();
  // The touch is driven by hand because the pause has to come while the finger is still down.
  input->TouchDown(PanelPoint({0.5f, 0.3f}));
  RunFrames(1);
  for (int k = 1; k <= 8; ++k) {
    input->TouchMove(PanelPoint({0.5f, 0.3f + 0.03f * static_cast<float>(k)}));
    RunFrames(1);
  }
  // Without a stroke under way here, the checks for an empty body below would prove nothing.
  ASSERT_TRUE(draw()->isDrawing);
  engine->SetApplicationPaused(true);
  RunFrames(2);
  // The finger lifts while the game is paused; that late lift must not build a part, nor may the
  // return to the foreground.
  input->TouchUp(PanelPoint({0.5f, 0.6f}));
  RunFrames(2);
  engine->SetApplicationPaused(false);
  RunFrames(2);
  EXPECT_FALSE(draw()->isDrawing);
  EXPECT_TRUE(Parts().empty());
  EXPECT_EQ(LiveLines(), 0);
  EXPECT_NEAR(draw()->usedInk, 0.0f, 1e-6f);
  // Drawing works again afterwards.
  Stroke({{0.5f, 0.3f}, {0.5f, 0.5f}}, 10);
  EXPECT_EQ(Parts().size(), 1u);
}

}  // namespace
}  // namespace ib::test
