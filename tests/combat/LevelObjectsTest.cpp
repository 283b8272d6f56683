// The pieces of a level on a bare engine with physics: what counts as the hero's own body,
// lava and spikes hurting a hero that stands in them, crates counting thrown hits and
// scattering coins, mystery boxes, money blocks, the moving bridge carrying the hero, the
// generic trigger, where the off-screen enemy arrows go, and the layout helpers (level-kind
// walls, scenery materials, the wiggling pointer).

#include <algorithm>
#include <cmath>
#include <set>

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/BridgeAnimation.h"
#include "combat/BridgeController.h"
#include "combat/CoinScatter.h"
#include "combat/CrateController.h"
#include "combat/EnemyController.h"
#include "combat/EnemyRadarController.h"
#include "combat/GlobalCollidersManager.h"
#include "combat/HeroShape.h"
#include "combat/KillerTrigger.h"
#include "combat/LavaTrigger.h"
#include "combat/MaterialPlaceholder.h"
#include "combat/MoneyBlock.h"
#include "combat/QuarnPointer.h"
#include "combat/QuarnTrigger.h"
#include "combat/RandomBoxController.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/ThrowableWeapon.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/RectTransform.h"

namespace ib::test {
namespace {

// Builds small scenes out of bare nodes and drives them in one of two ways: by moving nodes and
// running frames so that physics reports the touches, or by calling OnContact, SpawnMoney or
// EndSequence directly when only the reaction matters. The constructor installs the plugins and
// registers the spawnable templates first, since the pieces look them up by name when they pay
// out. Results are read back from health lost, from the count of tagged root nodes and from
// references that turn empty once their node is destroyed.
class LevelObjectsTest : public EngineTest {
 protected:
  LevelObjectsTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
    // Templates the pieces spawn, each a bare marked node so the test can count them.
    for (const char* name : {"TestCoin", "TestPuff", "TestPrize"}) {
      auto root = std::make_unique<Node>(name);
      // The tag repeats the template name, so CountTagged finds the copies by tag, whatever name a
      // copy gets.
      root->SetTag(name);
      engine->Templates().Add(name, std::move(root));
    }
  }

  // A hero as the game builds one: a kinematic body, its body shape on a child, and a limb
  // deeper down with a shape of its own.
  StickmanDefender* MakeHero(glm::vec3 at) {
    Node* n = engine->CreateNode("Hero");
    n->SetLayer(Layers::IndexOf("MainCharacter"));
    n->SetPosition(at);
    auto* body = n->AddComponent<Rigidbody>();
    // A kinematic body without gravity stays where a test puts it, so SetPosition alone decides
    // what the hero touches.
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    // The tests look this child up by its name, and also the path Skeleton/Arm below, so both
    // names must stay as they are.
    Node* self = n->AddChild("SelfCollider");
    self->SetLayer(Layers::IndexOf("MainCharacter"));
    self->AddComponent<BoxCollider>()->SetSize({0.6f, 1.6f, 0.6f});
    Node* limb = n->AddChild("Skeleton")->AddChild("Arm");
    limb->SetLayer(Layers::IndexOf("MainCharacter"));
    limb->AddComponent<BoxCollider>()->SetSize({0.2f, 0.2f, 0.2f});
    auto* hero = n->AddComponent<StickmanDefender>();
    // Health and its maximum start equal, so Lost begins at 0. Ten points leave room for the 2
    // lost to lava and the 3 lost to spikes.
    hero->health = hero->maxHealth = 10.0f;
    return hero;
  }
  // A static trigger volume at a point.
  Node* Zone(const std::string& name, glm::vec3 at, glm::vec3 size) {
    Node* n = engine->CreateNode(name);
    n->SetPosition(at);
    auto* box = n->AddComponent<BoxCollider>();
    box->SetSize(size);
    box->SetIsTrigger(true);
    return n;
  }
  // A weapon on the shots' layer; thrown or still held.
  Collider* Shot(bool thrown) {
    Node* n = engine->CreateNode("Shot");
    n->SetLayer(Layers::IndexOf("Projectile"));
    auto* shape = n->AddComponent<BoxCollider>();
    n->AddComponent<ThrowableWeapon>()->isThrown = thrown;
    return shape;
  }
  int CountTagged(const char* tag) const {
    int n = 0;
    // Each comparison adds 0 or 1. Only root nodes are looked at, and a node already marked as
    // destroyed but not yet removed is left out.
    for (const auto& root : engine->Roots()) n += root->CompareTag(tag) && !root->IsDestroyed();
    return n;
  }
  static float Lost(const Stickman* s) { return s->maxHealth - s->health; }
};

TEST_F(LevelObjectsTest, OnlyTheHerosOwnBodyShapesCountAsTheHero) {
  StickmanDefender* hero = MakeHero({0, 0, 0});
  Node* enemy = engine->CreateNode("Enemy");
  // A plain Stickman is a fighter but not a StickmanDefender, so its body shape must give null
  // even though it sits on a child just as the hero's does.
  enemy->AddComponent<Stickman>();
  auto* enemyShape = enemy->AddChild("Body")->AddComponent<BoxCollider>();
  EXPECT_EQ(HeroOfBodyShape(hero->node()->Find("SelfCollider")->GetComponent<Collider>()), hero);
  EXPECT_EQ(HeroOfBodyShape(hero->node()->Find("Skeleton/Arm")->GetComponent<Collider>()), nullptr)
      << "a limb is not the hero's body";
  EXPECT_EQ(HeroOfBodyShape(enemyShape), nullptr);
  EXPECT_EQ(HeroOfBodyShape(nullptr), nullptr);
}

// The hero has two shapes in the pool, and the loss must not double for that: at 0.04 a step, 50
// steps a second make 2.0, and the first step without a burn makes it 1.96, inside the tolerance
// of 0.05. Burning once per shape would cost nearly 4.
TEST_F(LevelObjectsTest, StandingInLavaForASecondCostsTwoHealthAndLeavingStopsTheBurn) {
  Node* pool = Zone("Lava", {0, 0, 0}, {3, 2, 3});
  auto* lava = pool->AddComponent<LavaTrigger>();
  StickmanDefender* hero = MakeHero({0, 0, 0});  // both of its shapes are in the lava
  // A shot hanging over the lava the whole time: it neither burns nor puts the hero's flames out.
  Node* shot = Shot(true)->node();
  shot->AddComponent<Rigidbody>()->SetIsKinematic(true);
  RunSeconds(1.0f);
  // The first step only enters; every later step of the second burns 0.04.
  EXPECT_NEAR(Lost(hero), 2.0f, 0.05f);
  EXPECT_TRUE(lava->burningCharacter);
  EXPECT_EQ(lava->currentDefender.get(), hero);

  hero->node()->SetPosition({0, 0, 10});
  // The exit is only noticed in a later physics step, so the baseline is read after a short wait.
  // Read at once, it could miss a last burn and fail the comparison below.
  RunSeconds(0.1f);
  const float after = Lost(hero);
  RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(Lost(hero), after) << "no burn off the lava";
  EXPECT_FALSE(lava->currentDefender);
  EXPECT_FALSE(lava->burningCharacter);
}

TEST_F(LevelObjectsTest, SpikesBiteOncePerCooldownAndBreakAMoneyBlockWithoutPaying) {
  Node* spikes = Zone("Spikes", {0, 0, 0}, {3, 2, 3});
  auto* killer = spikes->AddComponent<KillerTrigger>();
  killer->attack = 1.0f;
  killer->cooldown = 1.0f;
  StickmanDefender* hero = MakeHero({0, 0, 0});
  // Two and a half seconds ends midway between the bite at 2 and the one due at 3, so small timing
  // differences cannot change the count.
  RunSeconds(2.5f);
  EXPECT_FLOAT_EQ(Lost(hero), 3.0f) << "at 0, 1 and 2 seconds";

  Node* block = engine->CreateNode("Block");
  block->SetPosition({0, 0, 10});
  block->AddComponent<BoxCollider>();
  auto* body = block->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  auto* money = block->AddComponent<MoneyBlock>();
  money->moneyParticles = {"TestPuff"};
  money->probableObject = {"TestPrize"};
  // With a probability of 1 an ordinary break is certain to give a prize, so finding none below
  // shows that the spikes' way of breaking the block skips the prize, not that chance did.
  money->apparitionProbability = 1.0f;
  Ref<Node> watched(block);
  // The block spends two frames 10 units away, clear of the spikes, which reach 1.5 from the
  // centre. Moving it afterwards makes the touch a fresh one.
  RunFrames(2);
  block->SetPosition({0, 0, 0});
  RunFrames(3);
  EXPECT_FALSE(block->activeSelf()) << "broken";
  EXPECT_EQ(CountTagged("TestPuff"), 1);
  EXPECT_EQ(CountTagged("TestPrize"), 0) << "the spikes get no prize out of it";
}

TEST_F(LevelObjectsTest, MoneyBlocksPayOutByChanceAndABlockOnAnEnemyStaysShown) {
  struct Case {
    float probability;
    bool onEnemy;
    int prizes;
    bool shownAfter;
  };
  // Probabilities 0 and 1 take the chance out of the draw, so each case has one fixed outcome. The
  // third differs from the second only in the Stickman on the block's own node, which is what
  // keeps the node active after paying.
  for (const Case& c : {Case{0.0f, false, 0, false}, Case{1.0f, false, 1, false}, Case{1.0f, true, 1, true}}) {
    SCOPED_TRACE(testing::Message() << "probability " << c.probability << (c.onEnemy ? " on an enemy" : ""));
    // What the previous case left behind has to go, or its puffs and prizes would be counted
    // again. The frame that follows lets the destroyed nodes leave the scene.
    for (const auto& root : engine->Roots()) Destroy(root.get());
    RunFrames(1);
    Node* block = engine->CreateNode("Block");
    if (c.onEnemy) block->AddComponent<Stickman>();
    auto* money = block->AddComponent<MoneyBlock>();
    money->moneyParticles = {"TestPuff"};
    money->probableObject = {"TestPrize"};
    money->apparitionProbability = c.probability;
    money->SpawnMoney();
    money->SpawnMoney();  // a second touch in the same step pays nothing more
    RunFrames(1);
    EXPECT_EQ(CountTagged("TestPuff"), 1);
    EXPECT_EQ(CountTagged("TestPrize"), c.prizes);
    EXPECT_EQ(block->activeSelf(), c.shownAfter);
  }
}

class CrateTest : public LevelObjectsTest {
 protected:
  CrateController* MakeCrate(int hits) {
    Node* n = engine->CreateNode("Crate");
    // The crate stands 10 units from the origin, where the hero is made, so physics brings the two
    // together in none of these tests and each hit comes from an explicit OnContact. The coin test
    // measures its distances from this same point.
    n->SetPosition({0, 0.4f, 10});
    n->AddComponent<BoxCollider>();
    n->AddChild("Body")->AddComponent<MeshRenderer>();
    auto* crate = n->AddComponent<CrateController>();
    crate->hitsToDestroy = hits;
    crate->specialReward = {"TestCoin"};
    return crate;
  }
};

TEST_F(CrateTest, OnlyThrownWeaponsCountAndASecondHitWithinATenthOfASecondIsIgnored) {
  CrateController* crate = MakeCrate(3);
  // MakeCrate sets no layer, so the crate component must have put its node on this one itself.
  EXPECT_EQ(crate->node()->layer(), Layers::IndexOf("Destroyable"));
  int hits = 0;
  crate->OnPlayerTargetHit.AddListener([&] { ++hits; });

  Collider* held = Shot(false);
  crate->OnContact(held);
  RunFrames(1);
  EXPECT_EQ(hits, 0) << "a weapon still in the hand is no hit";
  EXPECT_FALSE(held->node()->IsDestroyed());

  // A counted weapon is destroyed, so it is held by a reference that becomes empty. A raw pointer
  // would be left dangling after the next frame.
  Ref<Node> first(Shot(true)->node());
  crate->OnContact(first->GetComponent<Collider>());
  Collider* second = Shot(true);
  // This comes in the same frame as the first hit, so no time has passed and the cooldown of a
  // tenth of a second is still running. It must neither raise the event nor use up the weapon.
  crate->OnContact(second);
  RunFrames(1);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(first) << "the counted weapon is used up";
  EXPECT_FALSE(second->node()->IsDestroyed()) << "the one inside the cooldown stays in the scene";

  RunSeconds(0.15f);
  crate->OnContact(Shot(true));
  EXPECT_EQ(hits, 2) << "counted again after the cooldown";
  // Three hits were needed and two were counted, which leaves 1. The held weapon and the early
  // second shot took nothing off.
  EXPECT_EQ(crate->hitsToDestroy, 1);
}

TEST_F(CrateTest, TheLastHitBreaksTheCrateAfterOneBlinkAndItsCoinsJumpOut) {
  CrateController* crate = MakeCrate(1);
  Ref<Node> watched(crate->node());
  crate->OnContact(Shot(true));
  // One frame is about 0.017 s, too short for the blink to end. The 0.1 s that follow are enough
  // for the crate to be gone.
  RunFrames(1);
  EXPECT_TRUE(watched) << "one blink first";
  RunSeconds(0.1f);
  EXPECT_FALSE(watched);
  const int coins = CountTagged("TestCoin");
  EXPECT_TRUE(coins == 3 || coins == 4) << coins;
  // The coins are counted as soon as the crate is gone, but their places are checked only after
  // half a second, when the jumps have ended. In mid-air they would not yet be 1 unit from the
  // crate's centre.
  RunSeconds(0.5f);
  for (const auto& root : engine->Roots()) {
    if (!root->CompareTag("TestCoin")) continue;
    EXPECT_NEAR(glm::distance(root->Position(), glm::vec3(0, 0.4f, 10)), 1.0f, 1e-3f) << "landed on the arc";
    EXPECT_LT(root->Position().z, 10.0f) << "on the hero's side";
  }
}

TEST_F(CrateTest, AGiantHeroSmashesACrateAtOnceWithoutCountingAHit) {
  CrateController* crate = MakeCrate(5);
  int hits = 0;
  crate->OnPlayerTargetHit.AddListener([&] { ++hits; });
  StickmanDefender* hero = MakeHero({0, 0, 0});
  // The size increment is what makes this hero a giant. The crate still needs 5 hits, so its
  // disappearance after one touch cannot come from the ordinary countdown.
  hero->currentSizeIncrement = 0.5f;
  Ref<Node> watched(crate->node());
  crate->OnContact(hero->node()->Find("SelfCollider")->GetComponent<Collider>());
  RunFrames(1);
  EXPECT_FALSE(watched) << "no blink delay";
  EXPECT_EQ(hits, 0);
}

TEST_F(CrateTest, AMysteryBoxReleasesOneOfItsContents) {
  Node* n = engine->CreateNode("Box");
  auto* box = n->AddComponent<RandomBoxController>();
  box->posibleContent = {{"TestCoin"}, {"TestPrize"}};
  box->EndSequence(false);
  box->EndSequence(false);  // a second break releases nothing more
  RunFrames(1);
  // Which of the two comes out is left to chance, so the test adds both counts and asks for
  // exactly one release in total.
  EXPECT_EQ(CountTagged("TestCoin") + CountTagged("TestPrize"), 1);
  EXPECT_EQ(CountTagged("TestPuff"), 0);
}

TEST(CoinScatter, ACrateReleasesThreeOrFourCoinsNeverFive) {
  Random::Seed(7);
  // The crate is made without a node, so CoinCount must work without reaching for one.
  CrateController crate;
  std::set<int> seen;
  // The fixed seed makes the draws repeat from run to run. Comparing the whole set checks both
  // sides at once: 3 and 4 must each turn up in the 200 draws, and no other number may.
  for (int i = 0; i < 200; ++i) seen.insert(crate.CoinCount());
  EXPECT_EQ(seen, (std::set<int>{3, 4}));
}

TEST(CoinScatter, ArcPointsFanOutEvenlyOnTheHerosSide) {
  struct Case {
    int n;
    std::vector<float> degrees;  // turn of each point about the vertical, in order
  };
  // An odd count starts with a coin straight towards the hero and adds pairs 30 degrees apart. An
  // even count has no middle coin, so its first pair stands at 15 degrees to each side and the
  // next at 45.
  for (const Case& c : {Case{1, {0}}, Case{3, {0, -30, 30}}, Case{4, {-15, 15, -45, 45}}, Case{5, {0, -30, 30, -60, 60}}}) {
    SCOPED_TRACE(c.n);
    const glm::vec3 centre(0.5f, 0.4f, 10.0f);
    // The side limit of 100 is far beyond the points, so nothing is pulled in and the pure fan is
    // measured.
    const std::vector<glm::vec3> points = ArcCoinPoints(centre, c.n, 30.0f, 1.0f, 100.0f);
    ASSERT_EQ(points.size(), c.degrees.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
      const glm::vec3 d = points[i] - centre;
      EXPECT_NEAR(d.y, 0.0f, 1e-5f);
      EXPECT_NEAR(glm::length(d), 1.0f, 1e-5f);
      // (0, 0, -1) turned by a about +y is (-sin a, 0, -cos a).
      EXPECT_NEAR(glm::degrees(std::atan2(-d.x, -d.z)), c.degrees[i], 1e-3f);
    }
  }
}

TEST(CoinScatter, CoinsNearTheSideArePulledInAndFreeCoinsGoTowardsTheMiddle) {
  // At 45 degrees a coin lies 0.707 to the side, so from x = 2.5 it would land at 3.207, past the
  // limit of 2.68. Even the one at 15 degrees would reach 2.759.
  for (const glm::vec3& p : ArcCoinPoints({2.5f, 0, 0}, 4, 30.0f, 1.0f, 2.68f)) EXPECT_LE(p.x, 2.68f);
  for (const glm::vec3& p : ArcCoinPoints({-2.5f, 0, 0}, 4, 30.0f, 1.0f, 2.68f)) EXPECT_GE(p.x, -2.68f);
  Random::Seed(3);
  for (float side : {-1.0f, 1.0f}) {
    const glm::vec3 centre(2.0f * side, 0.4f, 5.0f);
    const std::vector<glm::vec3> points = ScatteredCoinPoints(centre, 6, 0.5f, 1.0f, 2.68f);
    ASSERT_EQ(points.size(), 6u);
    EXPECT_EQ(points[0], centre);
    for (std::size_t i = 1; i < points.size(); ++i) {
      const glm::vec3 d = points[i] - centre;
      // Multiplying by the side folds both cases into one check: on the right the offset in x must
      // not be positive, on the left not negative. The first point is skipped because it is the
      // centre itself.
      EXPECT_LE(d.x * side, 0.0f) << "towards the middle";
      EXPECT_GE(std::fabs(d.z), 0.5f);
      EXPECT_LE(std::fabs(d.z), 1.0f);
    }
  }
}

TEST_F(LevelObjectsTest, TheBridgeSlidesAcrossAndBackAndCarriesTheHeroStandingOnIt) {
  Node* bridge = Zone("Bridge", {-1.75f, 0, 0}, {2.4f, 2, 2.8f});
  auto* body = bridge->AddComponent<Rigidbody>();
  body->SetIsKinematic(true);
  body->SetUseGravity(false);
  auto* motion = bridge->AddComponent<BridgeAnimation>();
  bridge->AddComponent<BridgeController>();
  // The far end is the starting point with x turned round, already known before a frame has run.
  // The bridge therefore has to be in place before the animation is added.
  EXPECT_EQ(motion->finalPosition, glm::vec3(1.75f, 0, 0));

  // The start value lies to the left of the bridge's whole path, so the first frame replaces it.
  float furthest = -10.0f;
  // The loop stops at the turn, and the 120 frames bound the wait if the bridge never turns.
  // Tracking the largest x catches the far end even though the bridge may already be heading back
  // on the last frame.
  for (int i = 0; i < 120 && !motion->goToOriginal; ++i) {
    RunFrames(1);
    furthest = std::max(furthest, bridge->Position().x);
  }
  EXPECT_TRUE(motion->goToOriginal) << "turned round at the far end";
  EXPECT_NEAR(furthest, 1.75f, 0.01f);
  RunFrames(10);
  EXPECT_LT(bridge->Position().x, 1.0f) << "on its way back";

  // The hero appears in the middle of the bridge's trigger volume. It takes a physics step to
  // notice that, hence the frames before the parent is checked.
  StickmanDefender* hero = MakeHero(bridge->Position());
  RunFrames(3);
  EXPECT_EQ(hero->node()->Parent(), bridge) << "rides along";
  const glm::vec3 offset = hero->node()->Position() - bridge->Position();
  RunFrames(5);
  EXPECT_NEAR(glm::distance(hero->node()->Position() - bridge->Position(), offset), 0.0f, 1e-3f);

  // The bridge volume reaches 1.4 from its centre in z, so 6 units is clearly off it. The offset
  // is taken from the bridge's present position because the bridge keeps moving.
  hero->node()->SetPosition(bridge->Position() + glm::vec3(0, 0, 6));
  RunFrames(3);
  EXPECT_NE(hero->node()->Parent(), bridge) << "put back at the top of the scene when it steps off";
}

TEST_F(LevelObjectsTest, AGenericTriggerRaisesEnterAndExitOnceUnlessToldOtherwise) {
  for (bool once : {true, false}) {
    SCOPED_TRACE(once ? "call once" : "every time");
    for (const auto& root : engine->Roots()) Destroy(root.get());
    RunFrames(1);
    Node* zone = engine->CreateNode("Zone");
    // The box is left as an ordinary solid shape. That it is a trigger at the end shows that
    // QuarnTrigger switched it over.
    zone->AddComponent<BoxCollider>()->SetSize({2, 2, 2});
    auto* trigger = zone->AddComponent<QuarnTrigger>();
    trigger->callOnce = once;
    int enters = 0, exits = 0, stays = 0;
    trigger->onTriggerEnter.AddListener([&] { ++enters; });
    trigger->onTriggerExit.AddListener([&] { ++exits; });
    trigger->onTriggerStay.AddListener([&] { ++stays; });
    Node* visitor = engine->CreateNode("Visitor");
    visitor->SetPosition({0, 0, 10});
    visitor->AddComponent<BoxCollider>()->SetSize({0.5f, 0.5f, 0.5f});
    visitor->AddComponent<Rigidbody>()->SetIsKinematic(true);
    // Two full visits tell the modes apart: with callOnce the second raises neither enter nor
    // exit, without it both counts reach 2. Six frames at each place are a tenth of a second, time
    // for several physics steps to see the move.
    for (int pass = 0; pass < 2; ++pass) {
      visitor->SetPosition({0, 0, 0});
      RunFrames(6);
      visitor->SetPosition({0, 0, 10});
      RunFrames(6);
    }
    EXPECT_TRUE(zone->GetComponent<Collider>()->isTrigger());
    EXPECT_EQ(enters, once ? 1 : 2);
    EXPECT_EQ(exits, once ? 1 : 2);
    EXPECT_GT(stays, 4) << "staying is raised every step";
  }
}

// On this screen of 1000 by 2000 the markers stop 5 percent from the left, right and top edges, at
// 50, 950 and 100, but at 1700 towards the bottom. Screen y grows downwards here, and the angle
// runs clockwise from straight up. Behind the camera x is mirrored, so 0.2 becomes 0.8 and gives
// 800, which needs no holding back.
TEST(EnemyRadar, MarkersStayOffTheEdgesAndPointFromTheCentreAtTheEnemy) {
  const glm::vec2 screen(1000.0f, 2000.0f);
  struct Case {
    glm::vec3 viewport;
    glm::vec2 position;
    float angle;
  };
  for (const Case& c : {Case{{1.7f, 0.5f, 5.0f}, {950, 1000}, 90.0f},      // right
                        Case{{-0.4f, 0.5f, 5.0f}, {50, 1000}, -90.0f},     // left
                        Case{{0.5f, -2.0f, 5.0f}, {500, 100}, 0.0f},       // ahead, above the top
                        Case{{0.5f, 3.0f, 5.0f}, {500, 1700}, 180.0f},     // behind, held off the joystick
                        Case{{0.2f, 0.5f, -5.0f}, {800, 1000}, 90.0f}}) {  // behind the camera: mirrored
    SCOPED_TRACE(testing::Message() << c.viewport.x << "," << c.viewport.y << "," << c.viewport.z);
    const glm::vec2 at = EnemyRadarController::MarkerPosition(c.viewport, screen);
    EXPECT_NEAR(at.x, c.position.x, 1e-3f);
    EXPECT_NEAR(at.y, c.position.y, 1e-3f);
    EXPECT_NEAR(EnemyRadarController::MarkerAngle(at, screen), c.angle, 1e-3f);
  }
}

TEST_F(LevelObjectsTest, WithMoreThanFiveEnemiesOutOfSightOnlyTheFiveNearestGetArrows) {
  Node* eye = engine->CreateNode("Main Camera");
  eye->SetTag("MainCamera");
  eye->SetPosition({0, 2, -6});
  eye->AddComponent<Camera>();
  auto marker = std::make_unique<Node>("TestMarker");
  marker->AddComponent<RectTransform>();
  engine->Templates().Add("TestMarker", std::move(marker));
  auto* registry = engine->CreateNode("Enemies")->AddComponent<EnemyController>();
  StickmanDefender* hero = MakeHero({0, 0, 0});
  // One enemy in sight, seven far off to the right at growing distances.
  std::vector<Stickman*> unseen;
  for (int i = 0; i < 8; ++i) {
    Node* n = engine->CreateNode("Enemy" + std::to_string(i));
    // The camera looks along +z from z = -6, so enemy 0 lies straight ahead. The others stand 25
    // to 55 units to the right at the same depth, far outside the view, and are collected from
    // nearest to farthest.
    n->SetPosition(i == 0 ? glm::vec3(0, 0, 4) : glm::vec3(20.0f + 5.0f * static_cast<float>(i), 0, 4));
    auto* enemy = n->AddComponent<Stickman>();
    registry->RegisterEnemy(enemy);
    if (i > 0) unseen.push_back(enemy);
  }
  // Laid out as the scene does it, so the marker template is known when the radar wakes.
  auto layout = std::make_unique<Node>("Radar");
  layout->AddComponent<EnemyRadarController>()->enemyMarkerTemplate = {"TestMarker"};
  engine->Templates().Add("TestRadar", std::move(layout));
  auto* radar = engine->Templates().Instantiate("TestRadar")->GetComponent<EnemyRadarController>();
  // The pool is filled while the radar is being instantiated, before any frame has run, and its
  // size is the limit on arrows.
  ASSERT_EQ(radar->markerPool.size(), 5u);
  radar->defender = hero;
  RunFrames(1);
  int shown = 0;
  for (const Ref<RectTransform>& m : radar->markerPool) shown += m->node()->activeSelf();
  EXPECT_EQ(shown, 5);
  Camera* cam = Camera::Main();
  const glm::vec2 screen(static_cast<float>(cam->pixelWidth()), static_cast<float>(cam->pixelHeight()));
  for (std::size_t j = 0; j < 5; ++j) {
    // The expected place comes from the same function that the test above checks against fixed
    // numbers. Here it only has to show that the radar feeds it the right camera and screen and
    // puts the result on the marker.
    const glm::vec2 expected = EnemyRadarController::MarkerPosition(
        cam->WorldToViewportPoint(unseen[j]->node()->Position()), screen);
    EXPECT_NEAR(glm::distance(radar->markerPool[j]->anchoredPosition(), expected), 0.0f, 1e-2f) << "nearest first: " << j;
  }

  // The dead are only flagged and stay registered, so the radar itself has to pass over them and
  // switch their markers off.
  for (Stickman* e : unseen) e->isDead = true;
  RunFrames(1);
  shown = 0;
  for (const Ref<RectTransform>& m : radar->markerPool) shown += m->node()->activeSelf();
  EXPECT_EQ(shown, 0) << "the one left is in sight";
}

TEST_F(LevelObjectsTest, LayoutHelpersDressTheLevelOutsideAGameScene) {
  // Without a level controller the level counts as a normal one in the first slot.
  auto layout = std::make_unique<Node>("Walls");
  Node* normal = layout->AddChild("Normal");
  Node* bonus = layout->AddChild("Bonus");
  Node* boss = layout->AddChild("Boss");
  // All three walls start switched off, so the one found active later must have been turned on by
  // the manager.
  for (Node* n : {normal, bonus, boss}) n->SetActive(false);
  auto* walls = layout->AddComponent<GlobalCollidersManager>();
  // These references point into the template, while the checks look at the placed copy. They pass
  // only if instantiating redirects each reference to the copy's own child.
  walls->normalLevelColliders = {Ref<Node>(normal)};
  walls->bonusLevelColliders = {Ref<Node>(bonus)};
  walls->bossLevelColliders = {Ref<Node>(boss)};
  Node* rock = layout->AddChild("Rock");
  rock->AddComponent<MeshRenderer>();
  auto* dress = rock->AddComponent<MaterialPlaceholder>();
  dress->environments = {EnvironmentMaterials{{"Unlit"}}, EnvironmentMaterials{{"Fighter"}}};
  engine->Templates().Add("TestWalls", std::move(layout));
  Node* placed = engine->Templates().Instantiate("TestWalls");
  RunFrames(1);
  EXPECT_TRUE(placed->Find("Normal")->activeSelf());
  EXPECT_FALSE(placed->Find("Bonus")->activeSelf());
  EXPECT_FALSE(placed->Find("Boss")->activeSelf());
  EXPECT_EQ(placed->Find("Rock")->GetComponent<MeshRenderer>()->materialName, "Unlit") << "the first slot's environment";
}

TEST_F(LevelObjectsTest, ThePointerStartsTiltedAndWigglesAboutItsPivotAtItsDistance) {
  Node* pivot = engine->CreateNode("Pivot");
  pivot->SetPosition({1, 2, 0});
  Node* hand = engine->CreateNode("Hand");
  // The hand is placed 1 unit straight above the pivot, which is the radius the last checks expect
  // it to keep.
  hand->SetPosition({1, 3, 0});
  auto* pointer = hand->AddComponent<QuarnPointer>();
  // The tilt is applied as soon as the component is added, before it has a pivot.
  EXPECT_NEAR(glm::degrees(glm::eulerAngles(hand->Rotation()).z), -30.0f, 1e-3f);
  pointer->pivot = pivot;
  const glm::vec3 start = hand->Position();
  RunSeconds(0.05f);
  EXPECT_GT(glm::distance(hand->Position(), start), 1e-4f) << "it moves";
  EXPECT_NEAR(glm::distance(hand->Position(), pivot->Position()), 1.0f, 1e-4f) << "on its circle about the pivot";
  EXPECT_NEAR(hand->Position().z, 0.0f, 1e-5f) << "turning about the forward axis only";
}

}  // namespace
}  // namespace ib::test
