// The hero's shots in a physics world: what a shot does at its first touch (an enemy, the
// ground, an enemy bullet), piercing shots, held weapons that must not react, bullets that fly
// nose first, the three-way split, and the enemy bullets with their layer.

#include <gtest/gtest.h>

#include "combat/BulletController.h"
#include "combat/EnemyController.h"
#include "combat/Projectile.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/ThrowableWeapon.h"
#include "combat/WeaponBullet.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/tween/TweenSystem.h"

namespace ib::test {
namespace {

// Fires shots at kinematic targets and reads the outcome from the health they lost, the shot's
// alreadyCollided flag and references that empty when a node is destroyed. Shot builds a template
// with its fields filled in, instantiates it and then sets the velocity on the copy. Gravity is
// zero, so flights are straight and distances follow from speed and time. Many tests check just
// before and just after a deadline, and some call OnContact directly to fix the moment of a touch.
// PoweredShotTest adds an enemy registry for the shots changed in flight.
class ShotTest : public PhysicsTest {
 protected:
  ShotTest() {
    Physics::gravity = glm::vec3(0.0f);
    engine->AddSystem(std::make_unique<TweenSystem>());
  }

  // An enemy standing still: a fighter (not the hero) with a box on the enemy layer.
  Stickman* Enemy(const std::string& name, glm::vec3 at) {
    Node* n = Box(name, at, glm::vec3(0.6f, 1.0f, 0.6f));
    n->SetLayer(Layer("Enemy"));
    n->GetComponent<Rigidbody>()->SetIsKinematic(true);
    return n->AddComponent<Stickman>();
  }
  // A thrown shot from a template (so the creation hook sees its fields), flying at a speed.
  Node* Shot(glm::vec3 at, glm::vec3 velocity, bool piercing = false, bool thrown = true) {
    auto root = std::make_unique<Node>("Shot");
    root->SetLayer(Layer("Projectile"));
    root->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* body = root->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    auto* p = root->AddComponent<ThrowableWeapon>();
    p->isPiercingProjectile = piercing;
    p->isThrown = thrown;
    // The running number gives each shot a template name of its own, so one test can fire shots
    // with different settings.
    const std::string name = "Shot" + std::to_string(++shots_);
    engine->Templates().Add(name, std::move(root));
    Node* shot = engine->Templates().Instantiate(name, at, glm::quat(1, 0, 0, 0));
    shot->GetComponent<Rigidbody>()->SetVelocity(velocity);
    return shot;
  }
  static float Lost(const Stickman* s) { return s->maxHealth - s->health; }

  int shots_ = 0;
};

TEST_F(ShotTest, AShotHitsOneEnemyOnceEvenWhenItTouchesTwoInOneStep) {
  Stickman* a = Enemy("A", {0.2f, 0, 2});
  Stickman* b = Enemy("B", {-0.2f, 0, 2});
  // Both enemy boxes extend across x = 0, the line of flight, so the shot meets them together.
  Ref<Node> shot = Shot({0, 0, 1.5f}, {0, 0, 6});
  Steps(3);
  // Which of the two is reported first does not matter, so only the sum is checked.
  EXPECT_FLOAT_EQ(Lost(a) + Lost(b), 1.0f) << "one hit, one enemy";
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->GetComponent<Projectile>()->alreadyCollided);
  // The node lives on while it shrinks. With its shape already off it can touch nobody else in
  // that time.
  EXPECT_FALSE(shot->GetComponent<Collider>()->enabled()) << "its shapes are off at once";
  RunSeconds(0.15f);
  EXPECT_FALSE(shot) << "it shrank away in 0.1 s";
  EXPECT_FLOAT_EQ(Lost(a) + Lost(b), 1.0f);
}

TEST_F(ShotTest, AShotThatGrazedTheGroundCanStillHitForAQuarterSecond) {
  Node* ground = Ground(-1.0f);
  Stickman* enemy = Enemy("E", {0, 0, 5});
  // The shot hangs still, well clear of both the ground and the enemy, so the two touches below
  // are the only ones and their timing is exact.
  Ref<Node> shot = Shot({0, 0, 0}, {0, 0, 0});
  auto* p = shot->GetComponent<Projectile>();
  p->OnContact(ground->GetComponent<Collider>());
  EXPECT_FALSE(p->alreadyCollided);
  RunSeconds(0.2f);
  ASSERT_TRUE(shot) << "a touch of the ground does not end the shot at once";
  p->OnContact(enemy->GetComponent<Collider>());
  EXPECT_FLOAT_EQ(Lost(enemy), 1.0f);
  EXPECT_TRUE(p->alreadyCollided);
}

TEST_F(ShotTest, ShotsThatHitNothingLingerThenShrinkAway) {
  struct Case {
    bool piercing;
    float stillThere, gone;
  };
  // A plain shot lasts a quarter of a second after the ground and then shrinks for 0.1 s, so it
  // goes at about 0.35, between the two checks. A piercing one has to last beyond 1.55 s and be
  // gone by 1.75.
  for (Case c : {Case{false, 0.3f, 0.45f}, Case{true, 1.55f, 1.75f}}) {
    SCOPED_TRACE(c.piercing ? "piercing" : "plain");
    Node* ground = Ground(-1.0f);
    Ref<Node> shot = Shot({0, 0, 0}, {0, 0, 0}, c.piercing);
    shot->GetComponent<Projectile>()->OnContact(ground->GetComponent<Collider>());
    RunSeconds(c.stillThere);
    EXPECT_TRUE(shot);
    RunSeconds(c.gone - c.stillThere);
    EXPECT_FALSE(shot);
    Destroy(ground);
  }
}

TEST_F(ShotTest, APiercingShotPassesThroughAndHurtsEveryEnemyOnItsWay) {
  Stickman* enemies[] = {Enemy("A", {0, 0, 1.5f}), Enemy("B", {0, 0, 3}), Enemy("C", {0, 0, 4.5f})};
  Ref<Node> shot = Shot({0, 0, 0}, {0, 0, 10}, true);
  EXPECT_TRUE(shot->GetComponent<Collider>()->isTrigger());
  // At 10 units a second the shot covers 6 in this time, past the last enemy at 4.5. A collision
  // that slowed it down would leave it short of the 5 checked below.
  RunSeconds(0.6f);
  for (Stickman* e : enemies) EXPECT_FLOAT_EQ(Lost(e), 1.0f) << e->node()->name();
  EXPECT_GT(shot->Position().z, 5.0f) << "nothing stopped it";
}

TEST_F(ShotTest, AWeaponHeldOnTheArmIgnoresWhatItTouches) {
  Stickman* enemy = Enemy("E", {0, 0, 1});
  Ref<Node> held = Shot({0, 0, 0.5f}, {0, 0, 3}, false, false);
  Steps(20);
  EXPECT_FLOAT_EQ(Lost(enemy), 0.0f);
  // A plain thrown shot would be gone about 0.35 s after a touch, so still being there after half
  // a second shows that the touch started no countdown either.
  RunSeconds(0.5f);
  EXPECT_TRUE(held);
}

TEST_F(ShotTest, AThrownShotThatTouchesNothingIsDroppedAfterFiveSeconds) {
  Ref<Node> shot = Shot({0, 0, 0}, {0, 0, 1});
  RunSeconds(4.9f);
  EXPECT_TRUE(shot);
  RunSeconds(0.2f);
  EXPECT_FALSE(shot);
}

TEST_F(ShotTest, AHeroShotAndAnEnemyBulletEndEachOther) {
  Node* bullet = Ball("Bullet", {0, 0, 2}, 0.1f);
  bullet->SetLayer(Layer("EnemyBullet"));
  bullet->GetComponent<Rigidbody>()->SetUseGravity(false);
  bullet->AddComponent<BulletController>();
  Ref<Node> enemyBullet = bullet;
  Ref<Node> shot = Shot({0, 0, 0}, {0, 0, 6});
  // Stepping stops as soon as the bullet is gone, because the shot survives it only by the 0.1 s
  // of its shrinking. A fixed longer run could miss the moment when the flag can still be read.
  for (int i = 0; i < 60 && enemyBullet; ++i) Steps(1);
  EXPECT_FALSE(enemyBullet);
  ASSERT_TRUE(shot);
  EXPECT_TRUE(shot->GetComponent<Projectile>()->alreadyCollided) << "a bullet counts as a hit";
  RunSeconds(0.15f);
  EXPECT_FALSE(shot);
}

TEST_F(ShotTest, EnemyBulletsHurtTheHeroByTheirAttackAndEndAtAnyTouch) {
  Node* heroNode = Box("Hero", {0, 0, 3}, glm::vec3(0.6f, 1.0f, 0.6f));
  heroNode->SetLayer(Layer("MainCharacter"));
  heroNode->GetComponent<Rigidbody>()->SetIsKinematic(true);
  auto* hero = heroNode->AddComponent<StickmanDefender>();
  Node* wall = Box("Wall", {3, 0, 0}, glm::vec3(0.2f, 3, 3), false);
  (void)wall;
  auto fire = [&](glm::vec3 velocity) {
    Node* b = Ball("Bullet", {0, 0, 0}, 0.1f);
    b->SetLayer(Layer("EnemyBullet"));
    b->GetComponent<Rigidbody>()->SetUseGravity(false);
    b->GetComponent<Rigidbody>()->SetVelocity(velocity);
    b->AddComponent<BulletController>();
    return Ref<Node>(b);
  };
  // The wall lies along x and the hero along z, so each bullet can meet only one of them. At 8
  // units a second 0.6 s covers 4.8, enough for the 3 units to either.
  Ref<Node> atWall = fire({8, 0, 0});
  RunSeconds(0.6f);
  EXPECT_FALSE(atWall);
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth) << "a wall takes the bullet, nobody is hurt";
  Ref<Node> atHero = fire({0, 0, 8});
  RunSeconds(0.6f);
  EXPECT_FALSE(atHero);
  EXPECT_FLOAT_EQ(hero->maxHealth - hero->health, 1.0f);
}

TEST_F(ShotTest, AnUntouchedEnemyBulletEndsAfterItsTime) {
  Node* b = Ball("Bullet", {0, 0, 0}, 0.1f);
  b->GetComponent<Rigidbody>()->SetUseGravity(false);
  b->AddComponent<BulletController>();
  Ref<Node> bullet = b;
  // The two checks at 3.9 and 4.1 seconds enclose a lifetime of 4.
  RunSeconds(3.9f);
  EXPECT_TRUE(bullet);
  RunSeconds(0.2f);
  EXPECT_FALSE(bullet);
}

TEST_F(ShotTest, TheLayersKeepShotsOffTheHeroAndEnemyBulletsOffEnemies) {
  const CollisionMatrix& m = physics->matrix();
  EXPECT_FALSE(m.Collides(Layer("Projectile"), Layer("MainCharacter")));
  EXPECT_FALSE(m.Collides(Layer("Projectile"), Layer("BodyPart")));
  EXPECT_TRUE(m.Collides(Layer("Projectile"), Layer("Enemy")));
  EXPECT_TRUE(m.Collides(Layer("EnemyBullet"), Layer("MainCharacter")));
  EXPECT_TRUE(m.Collides(Layer("EnemyBullet"), Layer("Projectile"))) << "the hero can shoot bullets down";
  EXPECT_FALSE(m.Collides(Layer("EnemyBullet"), Layer("Enemy"))) << "a bullet leaves its own gun";
  // The two kinds of shot need separate layers because their rules towards MainCharacter are
  // opposite, and one layer could not hold both.
  EXPECT_NE(Layer("EnemyBullet"), Layer("Projectile"));
}

TEST_F(ShotTest, ABulletFliesNoseFirstAndASingleGrowingBulletSwells) {
  for (bool multishot : {false, true}) {
    SCOPED_TRACE(multishot ? "volley" : "single");
    Node* n = engine->CreateNode("Bullet");
    n->SetLocalScale(glm::vec3(0.2f));
    auto* b = n->AddComponent<WeaponBullet>();
    b->isGrowingBullet = true;
    b->SetupBullet({3, 0, 4}, multishot);
    // The velocity (3, 0, 4) has length 5, so its direction is (0.6, 0, 0.8). The bullet's nose is
    // its up axis.
    EXPECT_NEAR(glm::dot(n->Up(), glm::vec3(0.6f, 0, 0.8f)), 1.0f, 1e-4f);
    // A single growing bullet starts at scale 0 and swells to the scale it had before the call,
    // while one of a volley keeps 0.2 throughout. Both must stand at 0.2 after 0.2 s.
    EXPECT_FLOAT_EQ(n->LocalScale().x, multishot ? 0.2f : 0.0f);
    RunSeconds(0.2f);
    EXPECT_NEAR(n->LocalScale().x, 0.2f, 1e-4f);
  }
}

TEST_F(ShotTest, ASplittingThrowFliesAsThreeFannedSeventeenDegrees) {
  Node* shot = Shot({0, 0, 0}, {0, 0, 0});
  const glm::vec3 force(0, 0, 5);
  shot->GetComponent<Rigidbody>()->AddImpulse(force);
  // The split gets the same force that was just applied to the original, which keeps flying
  // straight while the two others are turned to either side of it.
  shot->GetComponent<ThrowableWeapon>()->SplitInThree(force);
  Steps(1);
  std::vector<float> angles;
  for (auto* t : engine->FindObjectsOfType<ThrowableWeapon>()) {
    const glm::vec3 v = t->GetComponent<Rigidbody>()->velocity();
    EXPECT_TRUE(t->isThrown);
    // Zero degrees is straight along +z. Only the direction is measured, so the mass and the
    // resulting speed do not matter.
    angles.push_back(glm::degrees(std::atan2(v.x, v.z)));
  }
  // The search may return the shots in any order, so they are sorted before being compared from
  // left to right.
  std::sort(angles.begin(), angles.end());
  ASSERT_EQ(angles.size(), 3u);
  EXPECT_NEAR(angles[0], -17.0f, 0.1f);
  EXPECT_NEAR(angles[1], 0.0f, 0.1f);
  EXPECT_NEAR(angles[2], 17.0f, 0.1f);
}


// Shots a power-up changed: a forceful one, one made piercing in flight, a bouncing one.
class PoweredShotTest : public ShotTest {
 protected:
  // The registry is made in the constructor because ListedEnemy enters each enemy in it.
  PoweredShotTest() { registry = engine->CreateNode("EnemyController")->AddComponent<EnemyController>(); }
  Stickman* ListedEnemy(const std::string& name, glm::vec3 at) {
    Stickman* s = Enemy(name, at);
    registry->RegisterEnemy(s);
    return s;
  }
  EnemyController* registry = nullptr;
};

TEST_F(PoweredShotTest, AForcefulShotHitsAsHardAsItsMultiplier) {
  Stickman* enemy = ListedEnemy("E", {0, 0, 2});
  Ref<Node> shot = Shot({0, 0, 1.2f}, {0, 0, 6});
  shot->GetComponent<Projectile>()->forceMultiplier = 2.0f;
  Steps(10);
  EXPECT_FLOAT_EQ(Lost(enemy), 2.0f);
}

TEST_F(PoweredShotTest, AShotMadePiercingInFlightHitsEachEnemyOnItsWayOnce) {
  Stickman* a = ListedEnemy("A", {0, 0, 2});
  Stickman* b = ListedEnemy("B", {0, 0, 4});
  Ref<Node> shot = Shot({0, 0, 1.0f}, {0, 0, 6});
  // The shot was instantiated as a plain one, so this has to switch the live shot over. In 0.8 s
  // at 6 units a second it gets from 1 to 5.8, through both enemies, and the several steps it
  // spends inside each may cost only one health.
  shot->GetComponent<Projectile>()->MakePiercing();
  RunSeconds(0.8f);
  EXPECT_FLOAT_EQ(Lost(a), 1.0f);
  EXPECT_FLOAT_EQ(Lost(b), 1.0f);
}

TEST_F(PoweredShotTest, ABouncingShotFliesOnToTheNearestOtherEnemyInRange) {
  Stickman* first = ListedEnemy("First", {0, 0, 2});
  // This enemy is about 2.5 units from the first one and the far one is 9, so only this one can be
  // chosen for the single bounce allowed.
  Stickman* next = ListedEnemy("Next", {2.5f, 0, 2.2f});
  Stickman* far = ListedEnemy("Far", {-9.0f, 0, 2});
  Ref<Node> shot = Shot({0, 0, 1.0f}, {0, 0, 6});
  shot->GetComponent<Projectile>()->bouncesLeft = 1;
  RunSeconds(1.0f);
  EXPECT_FLOAT_EQ(Lost(first), 1.0f);
  EXPECT_FLOAT_EQ(Lost(next), 1.0f) << "it bounced on";
  EXPECT_FLOAT_EQ(Lost(far), 0.0f) << "out of range";
}

TEST(BounceTarget, TheNearestCandidateWithinRange) {
  const std::vector<glm::vec3> at = {{5, 0, 0}, {2, 0, 0}, {0, 0, 7}};
  struct Case {
    float range;
    // The range includes its end: the candidate at distance 2 is found with a range of exactly 2.0
    // and lost at 1.9. With 6.0 two candidates qualify and the nearer wins, although it comes
    // later in the list.
    int expected;
  } cases[] = {{6.0f, 1}, {2.0f, 1}, {1.9f, -1}};
  for (const Case& c : cases) EXPECT_EQ(BounceTargetIndex(at, glm::vec3(0.0f), c.range), c.expected) << c.range;
  EXPECT_EQ(BounceTargetIndex({}, glm::vec3(0.0f), 100.0f), -1);
}

}  // namespace
}  // namespace ib::test
