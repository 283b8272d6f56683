// The weapon phase on the shipped game, through the input layer: weapon strokes become thin
// tubes under one "Weapon" root lying where they were drawn, undo and erase take them back, the
// weapon goes to the tip of the first arm (the right arm mirrors the shot, no arm means the
// first part), and the ready-made weapon strip from its level on.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "GameScenario.h"
#include "combat/Weapon.h"
#include "creation/WeaponMaker.h"
#include "persistence/DbManager.h"
#include "persistence/ItemNames.h"
#include "platform/anim/Animator.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/TubeMesh.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {
namespace {

using Points = std::vector<glm::vec2>;

// The body strokes use the coordinates that StrokeWidget takes, with y growing from the arms to
// the legs. Limbs start 0.01 beside the torso line at x = 0.5, and left and right mirror each
// other around it: the arms end at 0.28 and 0.72, both 0.22 away.
const Points kTorso = {{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}};
const Points kLeftArm = {{0.49f, 0.33f}, {0.38f, 0.40f}, {0.28f, 0.47f}};
const Points kRightArm = {{0.51f, 0.33f}, {0.62f, 0.40f}, {0.72f, 0.47f}};
const Points kLeftLeg = {{0.49f, 0.56f}, {0.44f, 0.67f}, {0.38f, 0.78f}};
const Points kRightLeg = {{0.51f, 0.56f}, {0.56f, 0.67f}, {0.62f, 0.78f}};

class WeaponScenario : public GameScenario {
 protected:
  WeaponMaker* weapons() const { return WeaponMaker::get(); }
  // Draws the body, rigs it automatically and opens the weapon phase.
  void DrawBodyAndOpenWeaponPhase(const std::vector<Points>& strokes) {
    TapToStart();
    // The order of the strokes matters: it numbers the body parts, so the second stroke becomes
    // "Body Part 1", and it decides which arm counts as the first.
    for (const Points& s : strokes) Stroke(s, 14);
    Tap("GoToRiggingButton");
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles here
    // only because the helper returns void.
    ASSERT_EQ(draw()->currentGamePhase, GamePhase::DRAW_WEAPON);
  }
  // Runs four frames more than the stroke was given, 18 for the default 14, so the lift of the
  // finger has been handled before the caller checks anything.
  void WeaponStroke(const Points& points, int frames = 14) {
    EXPECT_TRUE(engine->GetSystem<InputSystem>()->StrokeWidget("WeaponDrawPanel", points, frames));
    RunFrames(frames + 4);
  }
  // Reads the children of the drawn root afresh on each call and gives an empty list when there is
  // no live root. The pointers are borrowed: after an undo, an erase or a new choice, ask again
  // instead of keeping an old list.
  std::vector<Node*> WeaponParts() const {
    std::vector<Node*> out;
    Node* root = weapons()->currentDrawnWeapon.get();
    if (root && !root->IsDestroyed()) {
      for (std::size_t i = 0; i < root->ChildCount(); ++i) out.push_back(root->Child(i));
    }
    return out;
  }
  nlohmann::json Dump() {
    nlohmann::json out;
    WriteDump(*engine, out);
    return out;
  }
  // The ready-made weapons in the scene.
  std::vector<Weapon*> PlacedWeapons() const {
    std::vector<Weapon*> out;
    for (Weapon* w : engine->FindObjectsOfType<Weapon>()) {
      if (!w->node()->IsDestroyed()) out.push_back(w);
    }
    return out;
  }
};

TEST_F(WeaponScenario, WeaponStrokesAreThinTubesUnderOneRootThatUndoAndEraseTakeBack) {
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawBodyAndOpenWeaponPhase({kTorso, kLeftArm, kRightArm, kLeftLeg, kRightLeg});
  EXPECT_FALSE(WidgetActive("WeaponButtonSword")) << "ready-made weapons come from level 6 on";

  // A single point has no length to make a tube from, so neither a root nor any ink use may
  // result.
  WeaponStroke({{0.6f, 0.4f}}, 1);
  EXPECT_FALSE(weapons()->IsWeaponCreated()) << "a tap builds no weapon";
  EXPECT_FLOAT_EQ(draw()->usedInk, 0.0f);

  const Points first = {{0.6f, 0.35f}, {0.65f, 0.45f}, {0.7f, 0.55f}};
  WeaponStroke(first);
  ASSERT_TRUE(weapons()->IsWeaponCreated());
  Node* root = weapons()->currentWeapon.get();
  EXPECT_EQ(root->name(), "Weapon");
  // With strokes alone, both references name the same root. They part once a ready-made weapon is
  // chosen, when currentWeapon moves on to that one.
  EXPECT_EQ(root, weapons()->currentDrawnWeapon.get());
  EXPECT_EQ(root->Parent(), draw()->bodyMakingContainer.get());
  std::vector<Node*> parts = WeaponParts();
  ASSERT_EQ(parts.size(), 1u);
  Node* part = parts[0];
  EXPECT_EQ(part->name(), "Weapon Part");
  EXPECT_EQ(part->layer(), Layers::IndexOf("Projectile"));
  EXPECT_EQ(part->ChildCount(), 0u) << "no end spheres";
  auto* tube = part->GetComponent<TubeMesh>();
  ASSERT_NE(tube, nullptr);
  // tubeWidth is a full width, so a body part's radius is half of it and a weapon's a quarter: a
  // width of 0.2 would give 0.1 and 0.05.
  EXPECT_FLOAT_EQ(tube->radius, draw()->tubeWidth * 0.25f) << "half a body part's radius";
  auto* collider = part->GetComponent<MeshCollider>();
  ASSERT_NE(collider, nullptr);
  EXPECT_TRUE(collider->convex());
  // The tube lies on the stroke: its ends show where the finger went down and lifted.
  EXPECT_LT(glm::distance(ScreenOf(part->TransformPoint(tube->points.front())), PanelPoint(first.front())), 12.0f);
  // Tube points are local to the part, so they go through TransformPoint before being projected to
  // the screen. Checking front and back separately also catches a tube whose points run the wrong
  // way round.
  EXPECT_LT(glm::distance(ScreenOf(part->TransformPoint(tube->points.back())), PanelPoint(first.back())), 12.0f);
  const float inkAfterFirst = draw()->usedInk;
  EXPECT_GT(inkAfterFirst, 0.0f);

  WeaponStroke({{0.62f, 0.5f}, {0.72f, 0.48f}});
  EXPECT_EQ(WeaponParts().size(), 2u) << "a second stroke joins the same root";
  EXPECT_GT(draw()->usedInk, inkAfterFirst);

  // Undo takes the newest stroke first, so the ink must fall back to the amount noted after the
  // first stroke, and only the second undo brings it to zero.
  Tap("UndoButton");
  EXPECT_EQ(WeaponParts().size(), 1u);
  EXPECT_NEAR(draw()->usedInk, inkAfterFirst, 1e-4f) << "undo gives the stroke's ink back";
  Tap("UndoButton");
  EXPECT_FALSE(weapons()->IsWeaponCreated());
  // Searches the tree itself, since a cleared reference in the weapon maker would not prove that
  // the node has left the container.
  EXPECT_EQ(draw()->bodyMakingContainer->FindDeep("Weapon"), nullptr) << "the empty root goes too";
  EXPECT_NEAR(draw()->usedInk, 0.0f, 1e-4f);
  Tap("UndoButton");  // nothing left to undo
  EXPECT_NEAR(draw()->usedInk, 0.0f, 1e-4f);

  // The earlier root is gone by now, so this stroke also shows that a new one is made after
  // everything was undone.
  WeaponStroke(first);
  ASSERT_TRUE(weapons()->IsWeaponCreated());
  Tap("EraseButton");
  EXPECT_FALSE(weapons()->IsWeaponCreated());
  EXPECT_EQ(draw()->bodyMakingContainer->FindDeep("Weapon"), nullptr);
}

// One body and what the weapon should do on it. The body's stroke order is the real input; parent,
// role and mirror are the expected results, with role compared as the text EnumName gives.
struct ArmCase {
  const char* name;
  std::vector<Points> body;
  const char* parent;
  const char* role;
  bool mirror;
};

// GoogleTest finds this overload by argument lookup and prints the case's name on a failure;
// without it, it would print the struct's raw bytes.
void PrintTo(const ArmCase& c, std::ostream* os) { *os << c.name; }

class WeaponOnArm : public WeaponScenario, public ::testing::WithParamInterface<ArmCase> {};

TEST_P(WeaponOnArm, TheWeaponHangsOnTheTipOfTheFirstArmAndARightArmMirrorsTheShot) {
  const ArmCase& c = GetParam();
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  DrawBodyAndOpenWeaponPhase(c.body);
  // The stroke lies on the right arm's side in all cases, so the left arm getting the weapon in
  // the first case shows that the drawing's place does not choose the arm.
  WeaponStroke({{0.6f, 0.35f}, {0.65f, 0.45f}, {0.7f, 0.55f}});
  Tap("CreateAndStartPlayingButton");
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  EXPECT_TRUE(hero->hasWeapon);
  Node* weapon = hero->currentProjectile.get();
  ASSERT_NE(weapon, nullptr);
  ASSERT_NE(weapon->Parent(), nullptr);
  EXPECT_EQ(weapon->Parent()->name(), c.parent);
  auto* part = weapon->Parent()->GetComponent<MonsterBodyPart>();
  ASSERT_NE(part, nullptr);
  EXPECT_STREQ(EnumName(part->bodyPart), c.role);
  // Without an arm the weapon hangs on the torso, whose role is NONE; there is no tip to compare
  // with, so that case checks the parent alone.
  if (part->bodyPart != BodyPart::NONE) {
    // The weapon is a child of the arm, so its local position and the tube's points share one
    // space and can be compared exactly. The arms are drawn from the body outwards, which makes
    // the last point the hand.
    EXPECT_EQ(weapon->LocalPosition(), part->tube()->points.back()) << "at the tip of the arm";
  }
  auto* animator = hero->node()->GetComponentInChildren<Animator>(true);
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetBool("MirrorShot"), c.mirror);
  const nlohmann::json w = Dump()["hero"]["weapon"];
  EXPECT_EQ(w["kind"], "drawn");
  EXPECT_EQ(w["name"], "Weapon");
  EXPECT_EQ(w["parent"], c.parent);
}

// The first two cases hold the same five strokes with only the arms swapped, so any difference
// comes from the order. The case names become part of the test names and must stay unique, using
// letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Bodies, WeaponOnArm,
    ::testing::Values(
        ArmCase{"LeftArmFirst", {kTorso, kLeftArm, kRightArm, kLeftLeg, kRightLeg}, "Body Part 1", "LEFT_ARM", false},
        ArmCase{"RightArmFirst", {kTorso, kRightArm, kLeftArm, kLeftLeg, kRightLeg}, "Body Part 1", "RIGHT_ARM", true},
        ArmCase{"NoArm", {kTorso}, "Body Part 0", "NONE", false}),
    [](const ::testing::TestParamInfo<ArmCase>& info) { return std::string(info.param.name); });

TEST_F(WeaponScenario, ReadyMadeWeaponsTakeTheStrokesAlongAndOnlyTheFirstChoiceOfAFrameIsPlaced) {
  // The two video weapons, already won.
  for (const char* item : {items::WEAP_PISTOL, items::WEAP_AXE}) PlayerPrefs::SetInt(std::string("IsItemLocked") + item, 0);
  // The unlock flags above are stored before the game starts, so they are in place whenever the
  // game reads them.
  ASSERT_TRUE(StartGame(2, DrawMode::FREE));
  // By default the strip would not show at this level. The setting must be lowered before the
  // weapon phase opens, because the strip is expected as soon as it does.
  DbManager::get()->SetRemoteSetting("Premade_Weapons_Start_Level", "2");
  DrawBodyAndOpenWeaponPhase({kTorso, kLeftArm, kRightArm, kLeftLeg, kRightLeg});
  ASSERT_TRUE(WidgetActive("WeaponButtonSword"));

  WeaponStroke({{0.6f, 0.35f}, {0.65f, 0.45f}, {0.7f, 0.55f}});
  // Kept as a plain pointer to prove identity: choosing the sword and undoing it must move this
  // very node between parents, not build a copy.
  Node* strokes = weapons()->currentDrawnWeapon.get();
  const float ink = draw()->usedInk;
  Tap("WeaponButtonSword");
  ASSERT_TRUE(weapons()->Is3DWeaponCreated());
  Node* sword = weapons()->current3DWeapon->node();
  EXPECT_EQ(sword->name(), "WEAP_Sword");
  EXPECT_EQ(weapons()->currentWeapon.get(), sword);
  EXPECT_EQ(strokes->Parent(), sword) << "the strokes decorate the ready-made weapon";

  // The sword was the latest step, so undo removes it alone and makes the strokes the current
  // weapon again.
  Tap("UndoButton");
  EXPECT_FALSE(weapons()->Is3DWeaponCreated());
  EXPECT_EQ(weapons()->currentWeapon.get(), strokes);
  EXPECT_EQ(strokes->Parent(), draw()->bodyMakingContainer.get()) << "the strokes get their own root back";
  EXPECT_NEAR(draw()->usedInk, ink, 1e-4f) << "the ready-made weapon took no ink to give back";

  Tap("WeaponButtonSword");
  // These are Ref handles because both nodes are about to be destroyed: a handle then tests false,
  // where a plain pointer would dangle.
  Ref<Node> swordAgain = weapons()->current3DWeapon->node();
  Ref<Node> decoration = strokes;
  // Two fingers choose two weapons in one frame: the first one is placed, the second nothing.
  auto* input = engine->GetSystem<InputSystem>();
  // Both taps, from fingers 0 and 1, are handed over before any frame runs, so they arrive
  // together. A RunFrames between them would make the axe an ordinary second choice.
  ASSERT_TRUE(input->TapWidget("WeaponButtonPistol", 0));
  ASSERT_TRUE(input->TapWidget("WeaponButtonAxe", 1));
  RunFrames(4);
  EXPECT_FALSE(swordAgain) << "a new choice replaces the weapon placed";
  EXPECT_FALSE(decoration) << "together with the strokes on it";
  std::vector<Weapon*> placed = PlacedWeapons();
  ASSERT_EQ(placed.size(), 1u);
  EXPECT_EQ(placed[0]->node()->name(), "WEAP_Pistol");
  // The lock that turned the second finger away must be open again, or no later choice could be
  // placed.
  EXPECT_FALSE(weapons()->weaponInstantiationLocked);

  Tap("CreateAndStartPlayingButton");
  StickmanDefender* hero = characters()->currentGroundDefender.get();
  ASSERT_NE(hero, nullptr);
  Weapon* pistol = placed[0];
  EXPECT_EQ(hero->currentProjectile.get(), pistol->node());
  auto* arm = pistol->node()->Parent()->GetComponent<MonsterBodyPart>();
  ASSERT_NE(arm, nullptr);
  EXPECT_EQ(arm->bodyPart, BodyPart::LEFT_ARM);
  // The grip, not the model's middle, is on the hand.
  const glm::vec3 tip = arm->node()->TransformPoint(arm->tube()->points.back());
  // Compared in world space, since the grip hangs under the pistol and the tip belongs to the arm;
  // the small tolerance covers rounding in the two transform chains.
  EXPECT_LT(glm::distance(pistol->handler->Position(), tip), 1e-3f);
  // The world scale is read because the pistol now sits under the arm, and a scale on any parent
  // would change its visible size.
  EXPECT_NEAR(pistol->node()->LossyScale().x, pistol->scaleIngame.x, 1e-3f) << "the in-game size";
  const nlohmann::json w = Dump()["hero"]["weapon"];
  EXPECT_EQ(w["kind"], "premade");
  EXPECT_EQ(w["name"], "WEAP_Pistol");
  EXPECT_EQ(w["parent"], arm->node()->name());
}

}  // namespace
}  // namespace ib::test
