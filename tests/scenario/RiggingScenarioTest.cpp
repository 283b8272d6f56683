// Rigging on the shipped game: automatic rigging of drawn bodies, markers dropped by the
// player, the phases the rig and play buttons lead through, and the hero that results.

#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "creation/BodyMarker.h"
#include "creation/DrawZoneUIController.h"
#include "flow/LevelView.h"
#include "persistence/CustomSettings.h"
#include "platform/core/Application.h"
#include "platform/core/Plugins.h"
#include "platform/input/InputSystem.h"
#include "platform/net/Analytics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/MeshRenderer.h"

namespace ib::test {
namespace {

using Points = std::vector<glm::vec2>;

// The stick figure's strokes: torso, the arm on the left, the arm on the right, the leg on
// the left, the leg on the right.
const std::vector<Points> kStickFigure = {
    {{0.5f, 0.30f}, {0.5f, 0.55f}},  {{0.49f, 0.33f}, {0.28f, 0.47f}}, {{0.51f, 0.33f}, {0.72f, 0.47f}},
    {{0.49f, 0.56f}, {0.38f, 0.78f}}, {{0.51f, 0.56f}, {0.62f, 0.78f}}};

// The rig one stroke should end with, held against Parts() by index. The pairs used in these tests
// are NONE or HEAD at 1, LEFT_ARM at 2, RIGHT_LEG at 3, RIGHT_ARM at 4 and LEFT_LEG at 5.
struct Expected {
  BodyPart role;
  int attachPoint;
};

// There is no SetUp here, so each test picks its own level and draw mode. That choice decides
// where DONE leads: level 3 wants no weapon and FREE goes straight to play, level 2 stops at the
// weapon phase, and RIGGING stops first for markers.
class RiggingScenario : public GameScenario {
 protected:
  // Strokes are made one after the other, so their order in the list is the order of the new
  // entries in Parts(). ExpectRig relies on this.
  void Draw(const std::vector<Points>& strokes) {
    for (auto& s : strokes) Stroke(s, 14);
  }
  void ExpectRig(const std::vector<Expected>& expected) {
    auto parts = Parts();
    // The size check guards the indexing below. Being an ASSERT in a helper, it leaves only the
    // helper when it fails, and the calling test goes on.
    ASSERT_EQ(parts.size(), expected.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      SCOPED_TRACE(parts[i]->node()->name());
      EXPECT_EQ(parts[i]->bodyPart, expected[i].role);
      EXPECT_EQ(AttachPointOf(*parts[i]), expected[i].attachPoint);
    }
  }
  // Reads the hero still on the draw card. Once a hero is sent, currentDefender is the next blank,
  // so this is of use only before that.
  float HeroLocalY() const { return characters()->currentDefender->node()->LocalPosition().y; }
};

TEST_F(RiggingScenario, ScriptedStickFigureIsRiggedAndSentOnLevelTwo) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  auto* input = engine->GetSystem<InputSystem>();
  ASSERT_TRUE(input->LoadScript(std::string(INKBRAWL_SOURCE_DIR) + "/content/scripts/stick_figure_level2.json"));
  // The frame count has to cover the whole script. If the script grows, raise it too, or the dump
  // below is taken before the hero is sent.
  RunFrames(330);
  ASSERT_FALSE(InputScriptPlayer::Failed()) << InputScriptPlayer::FailureMessage();
  nlohmann::json dump;
  WriteDump(*engine, dump);
  const nlohmann::json& hero = dump["hero"];
  EXPECT_EQ(hero["sent"], true);
  EXPECT_EQ(hero["health"], 10.0);
  EXPECT_EQ(hero["hasWeapon"], false);
  ASSERT_EQ(hero["parts"].size(), 5u);
  // In drawing order: torso, two arms, two legs. The dump gives the role as its name, not as the
  // enum value.
  const std::pair<const char*, int> expected[] = {
      {"NONE", 1}, {"LEFT_ARM", 2}, {"RIGHT_ARM", 4}, {"RIGHT_LEG", 3}, {"LEFT_LEG", 5}};
  for (int i = 0; i < 5; ++i) {
    const nlohmann::json& p = hero["parts"][static_cast<std::size_t>(i)];
    SCOPED_TRACE(i);
    EXPECT_EQ(p["name"], "Body Part " + std::to_string(i));
    EXPECT_EQ(p["bodyPart"], expected[i].first);
    EXPECT_EQ(p["attachPoint"], expected[i].second);
    EXPECT_GE(p["points"].get<int>(), 10);
  }
  EXPECT_EQ(dump["gameState"], "Playing");
  EXPECT_EQ(dump["gamePhase"], "PLAYING");
  EXPECT_EQ(dump["drawMode"], "FREE");
}

TEST_F(RiggingScenario, SentHeroLandsOnTheSpawnZoneFacingIntoTheLevel) {
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));  // no weapon on this level
  TapToStart();
  Draw(kStickFigure);
  Tap("GoToRiggingButton");
  // Level 3 has no weapon phase, so this single tap rigs the drawing and sends the hero as well.
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
  EXPECT_EQ(game()->currentState, GameState::Playing);
  EXPECT_FALSE(draw()->drawZoneUIController->node()->activeInHierarchy()) << "the draw zone goes";
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  EXPECT_EQ(hero->node()->Parent(), nullptr);
  ASSERT_NE(characters()->currentDefender.get(), nullptr) << "a fresh blank waits for a later drawing";
  EXPECT_FALSE(characters()->currentDefender->node()->activeSelf());
  // The hero needs time to come down, so its place is compared only after this wait.
  RunSeconds(1.3f);
  Node* zone = game()->currentLevel->node()->FindDeep("SpawnZone");
  ASSERT_NE(zone, nullptr);
  Node* h = hero->node();
  EXPECT_NEAR(h->Position().x, zone->Position().x, 1e-3f);
  EXPECT_NEAR(h->Position().z, zone->Position().z, 1e-3f);
  // The dot product is the cosine of the angle to +z, so 0.999 allows a turn of about 2.5 degrees.
  EXPECT_GT(glm::dot(h->Forward(), glm::vec3(0, 0, 1)), 0.999f);
  // The lowest point of the drawing stands on the ground (the spawn zone's height), give or
  // take the skeleton's idle sway.
  BoundingBox drawing;
  // The box is seeded from the first renderer, because growing a default box would mix its own
  // extent into the minimum height. The flag also proves that something was measured before the
  // height is compared.
  bool any = false;
  for (MonsterBodyPart* p : Parts()) {
    for (MeshRenderer* r : p->node()->GetComponentsInChildren<MeshRenderer>()) {
      if (!any) drawing = r->bounds();
      drawing.Encapsulate(r->bounds());
      any = true;
    }
    EXPECT_TRUE(p->node()->IsChildOf(h));
  }
  ASSERT_TRUE(any);
  EXPECT_NEAR(drawing.min().y, zone->Position().y, 0.03f);
  EXPECT_EQ(CountLog("Sending Player"), 1);
}

TEST_F(RiggingScenario, ASingleStrokeHasNoLegsAndLowersTheSkeletonOnly) {
  ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
  TapToStart();
  Stroke({{0.5f, 0.3f}, {0.55f, 0.6f}}, 16);
  MonsterBodyPart* stroke = Parts().at(0);
  // Both positions are taken before DONE, since rigging is what moves the body.
  const float before = HeroLocalY();
  const glm::vec3 strokeAt = stroke->node()->Position();
  Tap("GoToRiggingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::RIGGING);
  Tap("GoToDrawWeaponButton");  // no markers: rigged automatically
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  EXPECT_EQ(CountLog("No Legs"), 1);
  // With no legs found, the hero's node drops by exactly 0.125 in its parent's space, while the
  // stroke, checked below in world space, must not be carried far.
  EXPECT_NEAR(HeroLocalY(), before - 0.125f, 1e-5f);
  ExpectRig({{BodyPart::NONE, 1}});
  EXPECT_NEAR(glm::distance(stroke->node()->Position(), strokeAt), 0.0f, 0.5f) << "moved aside with the body only";
  // A collider that was told to go may still be listed on the node, so one marked as destroyed
  // counts as gone. The empty() test comes first and keeps the dereference from a null component.
  EXPECT_TRUE(stroke->node()->GetComponents<MeshCollider>().empty() ||
              stroke->node()->GetComponent<MeshCollider>()->IsDestroyed());
  // See-through while markers could be placed, opaque again once rigged.
  EXPECT_FLOAT_EQ(stroke->node()->GetComponent<MeshRenderer>()->sharedMaterial()->GetColor("_Color").a, 1.0f);
}

// A body whose arms hang down beside a short torso, below its box: torso, the arm on the left,
// the arm on the right, the leg on the left, the leg on the right. The arms are drawn from the
// hand up or from the shoulder down.
std::vector<Points> HangingArms(bool fromTheHand) {
  Points left{{0.47f, 0.30f}, {0.30f, 0.62f}};
  Points right{{0.53f, 0.30f}, {0.70f, 0.62f}};
  // Both forms hold the same points and differ only in direction: from the hand, the left arm
  // starts at (0.30, 0.62) and ends at the shoulder (0.47, 0.30). y grows downward on the card, so
  // the hands lie below the torso's end at 0.48. Rigging must not depend on which end was drawn
  // first.
  if (fromTheHand) {
    std::reverse(left.begin(), left.end());
    std::reverse(right.begin(), right.end());
  }
  return {{{0.5f, 0.28f}, {0.5f, 0.48f}}, left, right, {{0.48f, 0.50f}, {0.40f, 0.85f}}, {{0.52f, 0.50f}, {0.60f, 0.85f}}};
}

// The stick figure moved sideways across the card.
std::vector<Points> Shifted(const std::vector<Points>& strokes, float dx) {
  // Works on a copy and does not clamp. With the stick figure, whose hands reach x 0.28 and 0.72,
  // a shift of -0.25 puts the left hand at 0.03 and +0.25 puts the right one at 0.97. A larger
  // shift would run off the card.
  std::vector<Points> out = strokes;
  for (Points& s : out) {
    for (glm::vec2& p : s) p.x += dx;
  }
  return out;
}

TEST_F(RiggingScenario, AutomaticRiggingCases) {
  // Arms are named by the side of the card they are on, legs the other way round: the arm on the
  // left is LEFT_ARM, but the leg on the left is RIGHT_LEG. Keep this crossing in mind when adding
  // cases.
  const std::vector<Expected> stickFigure = {{BodyPart::NONE, 1}, {BodyPart::LEFT_ARM, 2}, {BodyPart::RIGHT_ARM, 4},
                                             {BodyPart::RIGHT_LEG, 3}, {BodyPart::LEFT_LEG, 5}};
  struct Case {
    const char* what;
    int level;
    std::vector<Points> erased;  // drawn and erased before the strokes
    std::vector<Points> strokes;
    std::vector<Expected> expected;  // drawn strokes only, in order
  };
  const Case cases[] = {
      {"two legs at one height, one each side; a belly between them and the torso stays on the torso",
       2,
       {},
       {{{0.5f, 0.30f}, {0.5f, 0.50f}},
        {{0.42f, 0.80f}, {0.46f, 0.60f}},  // legs drawn from the foot up
        {{0.58f, 0.80f}, {0.54f, 0.60f}},
        {{0.5f, 0.53f}, {0.51f, 0.59f}}},  // the belly, above the legs' band
       {{BodyPart::NONE, 1}, {BodyPart::RIGHT_LEG, 3}, {BodyPart::LEFT_LEG, 5}, {BodyPart::NONE, 1}}},
      {"an arm drawn upward beside the torso is an arm",
       2,
       {},
       {{{0.5f, 0.35f}, {0.5f, 0.6f}}, {{0.53f, 0.36f}, {0.72f, 0.2f}}, {{0.47f, 0.36f}, {0.3f, 0.2f}}},
       {{BodyPart::NONE, 1}, {BodyPart::RIGHT_ARM, 4}, {BodyPart::LEFT_ARM, 2}}},
      {"the stick figure", 2, {}, kStickFigure, stickFigure},
      {"hanging arms drawn from the shoulder down", 2, {}, HangingArms(false), stickFigure},
      {"hanging arms drawn from the hand up are arms all the same", 2, {}, HangingArms(true), stickFigure},
      {"after an erase, legs are sided on the body drawn since", 2, Shifted(kStickFigure, -0.25f),
       Shifted(kStickFigure, 0.25f), stickFigure},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new run for each case keeps strokes, phase and hero of the last case out of this one.
    NewRun();
    ASSERT_TRUE(StartGame(c.level, DrawMode::FREE));
    TapToStart();
    // In the erase case the old torso was at x 0.25 and the new one is at 0.75. The new legs span
    // 0.63 to 0.74 and 0.76 to 0.87, so measured against the old torso both would lie on its right
    // and get the same side.
    if (!c.erased.empty()) {
      Draw(c.erased);
      Tap("EraseButton");
    }
    Draw(c.strokes);
    Tap("GoToRiggingButton");
    // Holds because every case plays level 2, which has a weapon phase. A case on level 3 would
    // already be in PLAYING here.
    EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
    ExpectRig(c.expected);
  }
}

TEST_F(RiggingScenario, TheFirstLevelsHeadIsTheTorsoStrokesAreMeasuredAgainst) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  auto head = Parts();
  ASSERT_EQ(head.size(), 3u) << "the head and its two eyes";
  EXPECT_TRUE(head[0]->isFirstPart);
  // The head and eyes count as the minimum, which matches the three parts that undo and erase
  // leave below.
  EXPECT_EQ(maker()->minBodyParts, 3);
  // A body under the head, a stroke level with the head but well to its right, two legs.
  Draw({{{0.5f, 0.36f}, {0.5f, 0.55f}},
        {{0.58f, 0.27f}, {0.64f, 0.27f}},
        {{0.40f, 0.72f}, {0.44f, 0.56f}},
        {{0.62f, 0.72f}, {0.58f, 0.56f}}});
  // The head and eyes take indices 0 to 2, so the first stroke of the player is part 3, in the
  // list and in its name.
  EXPECT_EQ(Parts()[3]->node()->name(), "Body Part 3");
  EXPECT_FALSE(Parts()[3]->isFirstPart);
  // Undo and erase never take the head.
  Tap("UndoButton");
  // Undo and erase follow each other on seven parts, and only the three given ones may be left.
  // The same four strokes are then drawn again, so the rig below is judged on a body made after an
  // erase.
  Tap("EraseButton");
  EXPECT_EQ(Parts().size(), 3u);
  Draw({{{0.5f, 0.36f}, {0.5f, 0.55f}},
        {{0.58f, 0.27f}, {0.64f, 0.27f}},
        {{0.40f, 0.72f}, {0.44f, 0.56f}},
        {{0.62f, 0.72f}, {0.58f, 0.56f}}});
  Tap("GoToRiggingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
  // The body is more than 0.1 below the head: it is measured like a leg, but the legs come
  // first and the body is not level with them.
  ExpectRig({{BodyPart::HEAD, 1}, {BodyPart::HEAD, 1}, {BodyPart::HEAD, 1}, {BodyPart::NONE, 1},
             {BodyPart::RIGHT_ARM, 4}, {BodyPart::RIGHT_LEG, 3}, {BodyPart::LEFT_LEG, 5}});
}

TEST_F(RiggingScenario, FreeModePassesThroughRiggingTimedAndNeverShowsThePanel) {
  CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  TapToStart();
  Draw(kStickFigure);
  Tap("GoToRiggingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  EXPECT_FALSE(draw()->riggingPanel->activeSelf());
  EXPECT_FALSE(draw()->riggingPhase);
  EXPECT_TRUE(WidgetActive("CreateAndStartPlayingButton"));
  // The flag proves the event was found. Without it, the checks inside the loop would pass when no
  // such event was recorded.
  bool timed = false;
  for (auto& e : Analytics::Events()) {
    if (e.name == "GlobalTimeSpent:rigging") {
      timed = true;
      ASSERT_TRUE(e.value.has_value());
      // The phase is entered and left within one tap in FREE mode, so the time reported must be
      // close to zero.
      EXPECT_LT(*e.value, 0.05f);
    }
  }
  EXPECT_TRUE(timed);
  Tap("CreateAndStartPlayingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
  EXPECT_TRUE(characters()->currentGroundDefender);
}

TEST_F(RiggingScenario, SecondPressesOfRigAndPlayDoNothing) {
  ASSERT_TRUE(StartGame(3, DrawMode::FREE));
  TapToStart();
  // The handlers are called directly instead of tapping, so the test rests on their own checks of
  // the phase and not on whether a button happens to be shown or pressable.
  draw()->OnRigButtonPress();
  draw()->CreateCharacter();
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER) << "nothing drawn, nothing to play";
  Draw(kStickFigure);
  draw()->CreateCharacter();
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER) << "play before rigging does nothing";
  draw()->OnRigButtonPress();
  // Remembered after the first valid press, which on level 3 also sends the hero. The repeated
  // presses must neither replace this hero nor log a second sending.
  StickmanDefender* sent = characters()->currentGroundDefender.get();
  draw()->OnRigButtonPress();
  draw()->CreateCharacter();
  RunFrames(3);
  EXPECT_EQ(CountLog("Sending Player"), 1);
  EXPECT_EQ(characters()->currentGroundDefender.get(), sent);
  EXPECT_TRUE(rigging()->alreadyRigged);
}

TEST_F(RiggingScenario, DoneWhileAStrokeIsStillBeingMadeRigsTheWholeStroke) {
  // A second finger taps DONE while the first draws the last leg, or in the frame after the
  // leg was lifted, before its collider and the body bounds were to come.
  struct Case {
    const char* what;
    int tapAfter;  // frames into the 16-frame stroke when the second finger goes down
  };
  for (const Case& c : {Case{"while the leg is drawn", 8}, Case{"the frame after it was lifted", 15}}) {
    SCOPED_TRACE(c.what);
    NewRun();
    ASSERT_TRUE(StartGame(3, DrawMode::FREE));  // no weapon: DONE sends the hero
    TapToStart();
    // The first four strokes are finished here. The last leg goes to the input system by itself,
    // so the test can step the frames and tap DONE at a chosen moment of it.
    Draw({kStickFigure.begin(), kStickFigure.end() - 1});
    auto* input = engine->GetSystem<InputSystem>();
    ASSERT_TRUE(input->StrokeWidget("DrawPanel", kStickFigure.back(), 16));
    RunFrames(c.tapAfter);
    ASSERT_TRUE(input->TapWidget("GoToRiggingButton", 1));
    RunFrames(8);
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
    RunSeconds(1.3f);
    ExpectRig({{BodyPart::NONE, 1}, {BodyPart::LEFT_ARM, 2}, {BodyPart::RIGHT_ARM, 4}, {BodyPart::RIGHT_LEG, 3},
               {BodyPart::LEFT_LEG, 5}});
    StickmanDefender* hero = characters()->currentGroundDefender.get();
    ASSERT_NE(hero, nullptr);
    // Searches inactive nodes too, so a collider that the last stroke got after rigging had
    // removed the others would be found.
    EXPECT_TRUE(hero->node()->GetComponentsInChildren<MeshCollider>(true).empty());
    int meshWarnings = 0;
    for (auto& line : log.Lines()) meshWarnings += line.text.find("triangle mesh") != std::string::npos ? 1 : 0;
    EXPECT_EQ(meshWarnings, 0);
    // The drawing stands on the spawn zone with the hero, not left behind on the card.
    Node* zone = game()->currentLevel->node()->FindDeep("SpawnZone");
    ASSERT_NE(zone, nullptr);
    EXPECT_NEAR(hero->node()->Position().x, zone->Position().x, 1e-3f);
    // Seeded from a real part for the same reason as in the landing test; the loop meets that part
    // again, which changes nothing.
    BoundingBox drawing = Parts().front()->node()->GetComponent<MeshRenderer>()->bounds();
    for (MonsterBodyPart* p : Parts()) drawing.Encapsulate(p->node()->GetComponent<MeshRenderer>()->bounds());
    EXPECT_NEAR(drawing.min().y, zone->Position().y, 0.05f);
  }
}

TEST_F(RiggingScenario, ADoubleTapOnDoneStopsAtTheNextPhase) {
  // DONE, the weapon button and PLAY sit on the same spot.
  struct Case {
    DrawMode mode;
    GamePhase afterDoubleTap;
    const char* next;  // the button of that phase
    GamePhase afterNext;
  };
  const Case cases[] = {{DrawMode::FREE, GamePhase::DRAW_WEAPON, "CreateAndStartPlayingButton", GamePhase::PLAYING},
                        {DrawMode::RIGGING, GamePhase::RIGGING, "GoToDrawWeaponButton", GamePhase::DRAW_WEAPON}};
  for (const Case& c : cases) {
    SCOPED_TRACE(EnumName(c.mode));
    NewRun();
    ASSERT_TRUE(StartGame(2, c.mode));
    TapToStart();
    Draw(kStickFigure);
    auto* input = engine->GetSystem<InputSystem>();
    // Read before the first tap, because DONE belongs to the phase that this tap ends.
    const glm::vec2 done = WidgetCentre("GoToRiggingButton");
    ASSERT_TRUE(input->TapWidget("GoToRiggingButton"));
    RunFrames(6);
    // A raw touch lands on whatever now sits at that spot, where TapWidget would aim at a named
    // button. The offset of (4, 3) puts it 5 pixels from the first tap, as a finger rarely hits
    // the same point twice.
    input->TouchDown(done + glm::vec2(4.0f, 3.0f));
    RunFrames(2);
    input->TouchUp(done + glm::vec2(4.0f, 3.0f));
    RunFrames(3);
    EXPECT_EQ(draw()->currentGamePhase, c.afterDoubleTap);
    EXPECT_FALSE(characters()->currentGroundDefender) << "the hero is not sent";
    // The second tap had to be ignored, but not for good: after half a second the button at the
    // same spot must work.
    RunSeconds(0.5f);
    Tap(c.next);
    EXPECT_EQ(draw()->currentGamePhase, c.afterNext) << "a tap of its own moves on";
  }
}

// Starts each test in the RIGGING phase of level 2 with the five strokes of the stick figure and
// no marker placed. A failed assertion made directly in SetUp keeps the test body from running.
class MarkerScenario : public RiggingScenario {
 protected:
  void SetUp() override {
    ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
    TapToStart();
    Draw(kStickFigure);
    Tap("GoToRiggingButton");
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::RIGGING);
  }
  // The index follows the drawing order: 0 is the torso, 1 and 2 the arms on the left and right, 3
  // and 4 the legs on the left and right.
  glm::vec2 ScreenOfPart(int i) const { return ScreenOf(*CharacterMaker::PartCenter(*Parts().at(static_cast<std::size_t>(i)))); }
};

TEST_F(MarkerScenario, RiggingShowsTheMarkersOverASeeThroughBody) {
  EXPECT_TRUE(draw()->riggingPanel->activeSelf());
  EXPECT_TRUE(draw()->riggingPhase);
  EXPECT_FALSE(game()->uIManager->drawZoneHiddingEnabled);
  EXPECT_FALSE(game()->uIManager->tintLimitPanel->activeSelf());
  for (MonsterBodyPart* p : Parts()) {
    for (MeshRenderer* r : p->node()->GetComponentsInChildren<MeshRenderer>())
      EXPECT_FLOAT_EQ(r->sharedMaterial()->GetColor("_Color").a, 0.35f);
  }
  // Strokes are not drawn while the markers are placed.
  Stroke({{0.2f, 0.8f}, {0.3f, 0.9f}}, 10);
  EXPECT_EQ(Parts().size(), 5u);
}

TEST_F(MarkerScenario, MarkersTakeTheirSideFromWhereTheyAreDropped) {
  DropMarker("ArmMarker", ScreenOfPart(1));  // the arm on the left
  DropMarker("ArmMarker", ScreenOfPart(2));  // the arm on the right
  DropMarker("LegMarker", ScreenOfPart(3));  // the leg on the left
  DropMarker("LegMarker", ScreenOfPart(4));  // the leg on the right
  DropMarker("HeadMarker", PanelPoint({0.9f, 0.9f}));  // on nothing
  auto& markers = rigging()->bodyMarkers;
  ASSERT_EQ(markers.size(), 4u) << "a marker dropped on nothing goes";
  // The marker itself only says arm or leg; the side comes from the place. Legs are crossed here
  // as in automatic rigging, so the leg on the left becomes RIGHT_LEG.
  const BodyPart sides[] = {BodyPart::LEFT_ARM, BodyPart::RIGHT_ARM, BodyPart::RIGHT_LEG, BodyPart::LEFT_LEG};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(markers[static_cast<std::size_t>(i)]);
    EXPECT_EQ(markers[static_cast<std::size_t>(i)]->bodyPart, sides[i]);
    // Markers were dropped on strokes 1 to 4 in order and the torso got none, so marker i belongs
    // to part i + 1. The link is checked from both ends, as marker and part each refer to the
    // other.
    EXPECT_EQ(markers[static_cast<std::size_t>(i)]->relatedPart.get(), Parts()[static_cast<std::size_t>(i) + 1]);
    EXPECT_EQ(Parts()[static_cast<std::size_t>(i) + 1]->asignedMarker.get(), markers[static_cast<std::size_t>(i)].get());
  }
  // A claimed stroke shows its marker's colour.
  EXPECT_EQ(Parts()[1]->CurrentColor(), rigging()->armsColor);

  Tap("GoToDrawWeaponButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  // This flag tells automatic rigging from rigging by hand: it is true after a press without
  // markers and stays false here.
  EXPECT_FALSE(rigging()->alreadyRigged) << "markers rig by hand";
  ExpectRig({{BodyPart::NONE, 1}, {BodyPart::LEFT_ARM, 2}, {BodyPart::RIGHT_ARM, 4}, {BodyPart::RIGHT_LEG, 3},
             {BodyPart::LEFT_LEG, 5}});
  // The markers are hidden, not removed from the list, so they can still be read after rigging.
  for (auto& m : markers) EXPECT_FALSE(m->node()->activeSelf());
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    MonsterBodyPart* p = Parts()[static_cast<std::size_t>(i)];
    EXPECT_EQ(p->CurrentColor(), p->assignedColor) << "the colours come back";
    EXPECT_EQ(p->node()->GetComponent<MeshCollider>(), nullptr);
    // Compares two truths, so it also fails when a torso or a leg gets a box.
    EXPECT_EQ(p->node()->GetComponent<BoxCollider>() != nullptr, i == 1 || i == 2) << "arms get a box";
  }
  Tap("CreateAndStartPlayingButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::PLAYING);
  EXPECT_TRUE(characters()->currentGroundDefender);
}

TEST_F(RiggingScenario, AfterAnEraseMarkersAreSidedOnTheBodyDrawnSince) {
  ASSERT_TRUE(StartGame(2, DrawMode::RIGGING));
  TapToStart();
  Draw(Shifted(kStickFigure, -0.25f));
  Tap("EraseButton");
  Draw(Shifted(kStickFigure, 0.25f));
  Tap("GoToRiggingButton");
  ASSERT_EQ(draw()->currentGamePhase, GamePhase::RIGGING);
  // Measured when called, so the points are those of the second figure. MarkerScenario is no use
  // here, as its SetUp has already drawn a figure and left the drawing phase.
  auto partOnScreen = [&](int i) { return ScreenOf(*CharacterMaker::PartCenter(*Parts().at(static_cast<std::size_t>(i)))); };
  DropMarker("LegMarker", partOnScreen(3));
  DropMarker("LegMarker", partOnScreen(4));
  DropMarker("ArmMarker", partOnScreen(1));
  ASSERT_EQ(rigging()->bodyMarkers.size(), 3u);
  // bodyMarkers follows the order of the drops, not of the strokes, so the two legs come before
  // the arm.
  EXPECT_EQ(rigging()->bodyMarkers[0]->bodyPart, BodyPart::RIGHT_LEG);
  EXPECT_EQ(rigging()->bodyMarkers[1]->bodyPart, BodyPart::LEFT_LEG);
  EXPECT_EQ(rigging()->bodyMarkers[2]->bodyPart, BodyPart::LEFT_ARM);
}

TEST_F(MarkerScenario, AMarkerMovedToAnotherStrokeLetsTheFirstOneGo) {
  auto* input = engine->GetSystem<InputSystem>();
  const glm::vec2 from = WidgetCentre("LegMarker");
  input->TouchDown(from);
  RunFrames(1);
  // One touch visits both legs without being lifted. The stops are worked out before the finger
  // moves.
  const glm::vec2 stops[] = {ScreenOfPart(3), ScreenOfPart(4)};
  glm::vec2 at = from;
  for (glm::vec2 to : stops) {
    for (int k = 1; k <= 8; ++k) {
      // Moves an eighth of the way per frame, ending exactly on the stop at k = 8, so the marker
      // is seen passing over the card and does not jump.
      input->TouchMove(at + (to - at) * (static_cast<float>(k) / 8.0f));
      RunFrames(1);
    }
    at = to;
  }
  // Checked with the finger still down: a stroke is claimed and let go during the drag, not at the
  // drop.
  EXPECT_EQ(Parts()[3]->asignedMarker.get(), nullptr);
  EXPECT_FLOAT_EQ(Parts()[3]->CurrentColor().a, 0.35f) << "back to see-through";
  EXPECT_NE(Parts()[4]->asignedMarker.get(), nullptr);
  input->TouchUp(at);
  RunFrames(2);
  ASSERT_EQ(rigging()->bodyMarkers.size(), 1u);
  EXPECT_EQ(rigging()->bodyMarkers[0]->bodyPart, BodyPart::LEFT_LEG);
}

TEST_F(RiggingScenario, AKeptHeroIsOfferedOnTheNextLevel) {
  ASSERT_TRUE(StartGame(1, DrawMode::FREE));
  TapToStart();
  Draw({{{0.5f, 0.36f}, {0.5f, 0.55f}}, {{0.45f, 0.72f}, {0.47f, 0.56f}}, {{0.55f, 0.72f}, {0.53f, 0.56f}}});
  Tap("GoToRiggingButton");
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  // Counted before the reload, to show later that the kept hero lost no part on the way.
  const std::size_t parts = hero->node()->GetComponentsInChildren<MonsterBodyPart>().size();
  characters()->SaveCurrentDefender();
  game()->GoToNextLevel(false);
  RunFrames(3);
  ASSERT_EQ(game()->currentFakeLevelIndex, 2);
  // previousDefender is reached through the class, not through the scene's manager, and carries
  // the hero over the reload. Comparing pointers shows it is the same object and not a copy, and a
  // failure stops the test before the old pointer is used.
  ASSERT_EQ(CharacterManager::previousDefender.get(), hero) << "the hero survives the reload";
  TapToStart();
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_CHARACTER);
  ASSERT_TRUE(WidgetActive("KeepMonsterButton"));
  // Level 2 wants a weapon and the kept hero has none: it goes to the weapon phase.
  Tap("KeepMonsterButton");
  EXPECT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  EXPECT_EQ(characters()->currentDefender.get(), hero);
  // Taking the hero empties the slot, so the same hero is not held both as the kept one and as the
  // current one.
  EXPECT_FALSE(CharacterManager::previousDefender);
  RunSeconds(1.0f);
  Tap("CreateAndStartPlayingButton");
  EXPECT_EQ(characters()->currentGroundDefender.get(), hero);
  EXPECT_EQ(hero->node()->GetComponentsInChildren<MonsterBodyPart>().size(), parts);
  nlohmann::json dump;
  WriteDump(*engine, dump);
  EXPECT_EQ(dump["hero"]["sent"], true);
  EXPECT_EQ(dump["hero"]["parts"].size(), parts);
}

}  // namespace
}  // namespace ib::test
