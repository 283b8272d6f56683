// Hanging the weapon on the hero with a small hand-made body: the tip of the first arm, an arm
// tip too low raised to a quarter of the body's height, the grip of a ready-made weapon on the
// hand, a kept hero's own parts, a hero with no parts at all, and the in-game placement.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "combat/Weapon.h"
#include "creation/CharacterMaker.h"
#include "creation/MonsterBodyPart.h"
#include "creation/WeaponMaker.h"
#include "platform/anim/Animator.h"
#include "platform/render/TubeMesh.h"

namespace ib::test {
namespace {

class ArmingTest : public EngineTest {
 protected:
  ArmingTest() {
    cm = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    Node* h = engine->CreateNode("Hero");
    hero = h->AddComponent<StickmanDefender>();
    h->AddComponent<Animator>()->AddParameter("MirrorShot", AnimatorParameterType::BOOL);
    cm->currentGroundDefender = hero;
    Node* makers = engine->CreateNode("DrawManager");
    maker = makers->AddComponent<CharacterMaker>();
    weapons = makers->AddComponent<WeaponMaker>();
    // The body spans heights 0 to 2: a quarter of it above the bottom is 0.5.
    maker->mainBounds = BoundingBox({0, 1, 0}, {1, 2, 1});
  }
  // A stroke of the body hanging on the hero, from its node's origin to a tip (local points).
  MonsterBodyPart* Part(const std::string& name, BodyPart role, glm::vec3 at, glm::vec3 tip, bool listed = true) {
    Node* n = engine->CreateNode(name, hero->node());
    n->SetPosition(at);
    n->AddComponent<TubeMesh>()->points = {glm::vec3(0.0f), tip};
    auto* p = n->AddComponent<MonsterBodyPart>();
    p->bodyPart = role;
    if (listed) maker->monsterParts.push_back(p);
    return p;
  }
  Node* DrawnWeapon() {
    Node* w = engine->CreateNode("Weapon");
    w->SetPosition({5, 5, 5});
    weapons->currentWeapon = w;
    return w;
  }
  int RaisedLogs() const {
    int n = 0;
    for (const LogLine& l : log.Lines()) n += l.text == "Weapon below limit";
    return n;
  }
  bool Mirrored() const { return hero->GetComponent<Animator>()->GetBool("MirrorShot"); }

  CharacterManager* cm = nullptr;
  StickmanDefender* hero = nullptr;
  CharacterMaker* maker = nullptr;
  WeaponMaker* weapons = nullptr;
};

TEST_F(ArmingTest, TheWeaponGoesToTheTipOfTheFirstArmRaisedWhenTheTipIsTooLow) {
  struct Case {
    const char* name;
    glm::vec3 tip;  // from the arm's root at (1, 1, 0)
    glm::vec3 weaponAt;
    bool raised;
  };
  const Case cases[] = {
      {"tip above a quarter of the body", {0.5f, -0.2f, 0}, {1.5f, 0.8f, 0}, false},
      {"tip exactly on it", {0.5f, -0.5f, 0}, {1.5f, 0.5f, 0}, false},
      {"tip below it", {0.5f, -0.9f, 0.2f}, {1.5f, 0.5f, 0.2f}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const int raisedBefore = RaisedLogs();
    Part("Torso", BodyPart::NONE, {0, 1, 0}, {0, 1, 0});
    MonsterBodyPart* arm = Part("Arm", BodyPart::LEFT_ARM, {1, 1, 0}, c.tip);
    Part("Other Arm", BodyPart::RIGHT_ARM, {-1, 1, 0}, {-0.5f, -0.9f, 0});
    Node* w = DrawnWeapon();
    weapons->AssignWeaponToArm(maker);
    EXPECT_EQ(w->Parent(), arm->node()) << "the first arm in drawing order";
    EXPECT_LT(glm::distance(w->Position(), c.weaponAt), 1e-4f);
    EXPECT_EQ(RaisedLogs() - raisedBefore, c.raised ? 1 : 0);
    EXPECT_FALSE(Mirrored());
    EXPECT_TRUE(hero->hasWeapon);
    EXPECT_EQ(hero->currentProjectile.get(), w);
    for (auto& p : maker->monsterParts) Destroy(p->node());
    maker->monsterParts.clear();
    Destroy(w);
    RunFrames(1);
  }
}

TEST_F(ArmingTest, AReadyMadeWeaponIsHeldByItsGripAndARightArmMirrorsTheShot) {
  MonsterBodyPart* arm = Part("Arm", BodyPart::RIGHT_ARM, {1, 1, 0}, {0.5f, 0, 0});
  Node* gun = engine->CreateNode("Gun");
  auto* w = gun->AddComponent<Weapon>();
  Node* grip = gun->AddChild("Grip");
  grip->SetLocalPosition({0, -0.1f, -0.2f});
  w->handler = grip;
  w->localRotationIngame = {0, 180, 0};
  w->scaleIngame = glm::vec3(0.0f);  // keeps the model's own size
  gun->SetLocalScale(glm::vec3(0.7f));
  weapons->current3DWeapon = w;
  weapons->currentWeapon = gun;
  weapons->AdjustCurrent3DWeapon();
  EXPECT_LT(glm::distance(gun->Forward(), glm::vec3(0, 0, -1)), 1e-4f) << "turned half round";
  EXPECT_EQ(gun->LocalScale(), glm::vec3(0.7f));
  weapons->AssignWeaponToArm(maker);
  EXPECT_EQ(gun->Parent(), arm->node());
  EXPECT_LT(glm::distance(grip->Position(), glm::vec3(1.5f, 1, 0)), 1e-4f) << "the grip is on the hand";
  EXPECT_TRUE(Mirrored());
}

TEST_F(ArmingTest, AKeptHeroBringsItsOwnPartsAndABodyWithoutArmsHoldsItOnTheFirstPart) {
  MonsterBodyPart* torso = Part("Torso", BodyPart::NONE, {0, 1, 0}, {0, 1, 0}, false);
  Part("Leg", BodyPart::LEFT_LEG, {0, 0.5f, 0}, {0, -0.5f, 0}, false);
  Node* w = DrawnWeapon();
  const glm::vec3 before = w->Position();
  weapons->AssignWeaponToArm(maker);
  EXPECT_EQ(maker->Parts().size(), 2u) << "the hero's own parts become the body's list";
  EXPECT_EQ(w->Parent(), torso->node());
  EXPECT_LT(glm::distance(w->Position(), before), 1e-4f) << "it keeps its place";
  EXPECT_TRUE(hero->hasWeapon);
}

TEST_F(ArmingTest, AHeroWithNoPartsAtAllStillCarriesTheWeapon) {
  Node* w = DrawnWeapon();
  weapons->AssignWeaponToArm(maker);
  EXPECT_EQ(w->Parent(), hero->node());
  EXPECT_TRUE(hero->hasWeapon);
  EXPECT_EQ(hero->currentProjectile.get(), w);
}

}  // namespace
}  // namespace ib::test
