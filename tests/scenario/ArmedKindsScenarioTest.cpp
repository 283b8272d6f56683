// The shooter, the aerial enemy, the bomb and the plant from their shipped templates on a small
// walkable floor with a stand-in hero: what each of them does that the plain stickman does not
// (the volley and its quarter turn, the patrol and the capped minion drops, the red warning and
// the blast, the growing stem and the bite), and how each copes with a template that lacks a
// part it needs.

#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "combat/BulletController.h"
#include "combat/EnemyFixture.h"
#include "combat/StickmanEnemyAerial.h"
#include "combat/StickmanEnemyBomb.h"
#include "combat/StickmanEnemyPlant.h"
#include "combat/StickmanEnemyShooter.h"
#include "platform/anim/Spline.h"
#include "platform/render/Renderer.h"
#include "platform/render/TubeMesh.h"

namespace ib::test {
namespace {

// Each test makes an enemy from its template at a chosen distance along z from the hero, then
// steps the engine until a state shows or a time limit passes. The helpers here cover making the
// enemy and measuring bullets and turns.
class ArmedKindsScenario : public EnemyFixture {
 protected:
  template <class T>
  T* Make(const std::string& name, glm::vec3 at) {
    // A missing template or component records a failure and yields null without ending the test,
    // so a caller that wants to stop there has to assert on the result.
    Node* n = engine->Templates().Instantiate(name, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(n, nullptr) << name;
    T* kind = n ? n->GetComponent<T>() : nullptr;
    EXPECT_NE(kind, nullptr) << name;
    return kind;
  }
  // The hero's body pushed about by the world, so kinematic enemies (the plant) touch it too.
  void HeroTakesContacts() { hero->GetComponent<Rigidbody>()->SetIsKinematic(false); }
  int Bullets() const {
    // Counts the bullets that exist at this moment, not those fired so far, so it has to be read
    // while the whole volley is still in flight.
    return static_cast<int>(engine->FindObjectsOfType<BulletController>().size());
  }
  static float Yaw(const Node* n) {
    // Yaw in degrees from the forward direction on the floor: 0 looks along +z and 90 along +x.
    const glm::vec3 f = n->Forward();
    return glm::degrees(std::atan2(f.x, f.z));
  }
  static float TurnBetween(float from, float to) {
    // Wraps the difference into -180 up to but not including 180, so a turn across the seam comes
    // out right: from 170 to -100 gives -270 + 540 = 270, less 180 is 90. Two yaws differ by at
    // most 360, which keeps the argument of fmod positive; a negative one would give a negative
    // remainder.
    float d = std::fmod(to - from + 540.0f, 360.0f) - 180.0f;
    return d;
  }
};

TEST_F(ArmedKindsScenario, TheShooterWarnsFiresEveryMuzzleThenTurnsAQuarter) {
  StickmanEnemyShooter* shooter = Make<StickmanEnemyShooter>("Enemy_Shooter", {0.0f, 0.0f, 4.0f});
  ASSERT_NE(shooter, nullptr);
  ASSERT_EQ(shooter->weapons.size(), 4u);
  const glm::vec3 stands = shooter->node()->Position();
  const float yaw = Yaw(shooter->node());
  Node* model = shooter->loadingBody.get();
  ASSERT_NE(model, nullptr);

  ASSERT_TRUE(RunUntil([&] { return shooter->loading; }, 1.0f)) << "the hero within range sets off a volley";
  // Lands inside the squash that precedes the shots, which is why the model is low while the
  // volley count is still 0.
  RunSeconds(0.6f);
  EXPECT_LT(model->LocalScale().y, 0.4f) << "it flattens before it fires";
  EXPECT_EQ(shooter->volleys(), 0);

  ASSERT_TRUE(RunUntil([&] { return shooter->volleys() == 1; }, 0.5f));
  EXPECT_EQ(LogCount("Shooting already"), 4) << "every muzzle fires";
  RunSeconds(0.4f);
  // The three bullets of a muzzle need not leave together, so the count waits 0.4 seconds after
  // the volley: 4 muzzles times 3 bullets is 12.
  EXPECT_EQ(Bullets(), 12) << "three bullets out of each of the four muzzles";
  EXPECT_NEAR(model->LocalScale().y, 1.0f, 0.01f) << "and it springs back";

  // The south muzzle faced the hero: its bullets hit.
  ASSERT_TRUE(RunUntil([&] { return hero->health < 100.0f; }, 1.5f));
  // The number of hits is left open; only whole points may be lost. Health of 97 leaves a
  // remainder of 0 and passes, while 97.5 would leave 0.5 and fail.
  EXPECT_FLOAT_EQ(std::fmod(100.0f - hero->health, 1.0f), 0.0f) << "one health per bullet";

  // The cooldown has to end before the turn is measured, and the 0.35 seconds after it give the
  // turn time to finish.
  ASSERT_TRUE(RunUntil([&] { return shooter->shootingEnabled; }, shooter->shootingCooldown + 0.2f));
  RunSeconds(0.35f);
  EXPECT_NEAR(TurnBetween(yaw, Yaw(shooter->node())), 90.0f, 2.0f) << "a quarter turn after the volley";
  EXPECT_LT(glm::distance(shooter->node()->Position(), stands), 0.3f) << "it stands its ground";

  ASSERT_TRUE(RunUntil([&] { return shooter->volleys() == 2; }, 2.0f)) << "and fires again while the hero is near";
}

TEST_F(ArmedKindsScenario, AKindSwitchedOffMidSquashComesBackWhole) {
  StickmanEnemyShooter* shooter = Make<StickmanEnemyShooter>("Enemy_Shooter", {0.0f, 0.0f, 4.0f});
  StickmanEnemyAerial* aerial = Make<StickmanEnemyAerial>("Enemy_Aerial", {2.0f, 0.0f, 4.0f});
  // A short spawning period brings the hull's squash within the two seconds in which both models
  // must be seen flattened at once.
  aerial->spawningEnemyPeriod = 0.5f;
  Node* turret = shooter->loadingBody.get();
  Node* hull = aerial->loadingBody.get();
  // The full heights are taken from the templates before any frame runs, as the squash changes
  // these same scales.
  const float turretHeight = turret->LocalScale().y, hullHeight = hull->LocalScale().y;
  // Both conditions have to hold in the same frame, so that switching off interrupts the two
  // squashes midway.
  ASSERT_TRUE(RunUntil([&] { return turret->LocalScale().y < 0.6f * turretHeight && hull->LocalScale().y < 0.8f * hullHeight; }, 2.0f));
  shooter->node()->SetActive(false);
  aerial->node()->SetActive(false);
  RunFrames(2);
  shooter->node()->SetActive(true);
  aerial->node()->SetActive(true);
  // No frame has run since the nodes came back on, so the scale must be restored by the switching
  // itself and not by an animation that carries on afterwards.
  EXPECT_FLOAT_EQ(turret->LocalScale().y, turretHeight);
  EXPECT_FLOAT_EQ(hull->LocalScale().y, hullHeight);
  EXPECT_FALSE(shooter->loading);
  ASSERT_TRUE(RunUntil([&] { return shooter->volleys() == 1; }, 2.0f)) << "and it fights on";
}

TEST_F(ArmedKindsScenario, AShooterStaysSilentWhileTheHeroIsOutOfRangeOrGone) {
  StickmanEnemyShooter* shooter = Make<StickmanEnemyShooter>("Enemy_Shooter", {0.0f, 0.0f, 4.0f});
  // The hero is about 4 away, so a radius of 3 leaves it out and the later 9 takes it in.
  shooter->detectionRadius = 3.0f;
  RunSeconds(2.0f);
  EXPECT_EQ(shooter->volleys(), 0) << "the hero is beyond its detection radius";

  shooter->detectionRadius = 9.0f;
  // shootingEnabled drops before the first volley, at the start of the random pause. Waiting for
  // it makes sure the target is taken away after the shooter has committed itself but before it
  // fires.
  ASSERT_TRUE(RunUntil([&] { return !shooter->shootingEnabled; }, 0.5f));
  shooter->target = nullptr;  // the hero goes during the random pause
  RunSeconds(3.0f);
  EXPECT_EQ(shooter->volleys(), 0);
  EXPECT_FALSE(shooter->shootingEnabled) << "it stays silent for good";
}

TEST_F(ArmedKindsScenario, TheAerialEnemyPatrolsChasesAndDropsMinionsUpToItsCap) {
  StickmanEnemyAerial* aerial = Make<StickmanEnemyAerial>("Enemy_Aerial", {0.0f, 0.0f, 5.0f});
  ASSERT_NE(aerial, nullptr);
  // One drop a second lets the cap of five be reached within the time limits below.
  aerial->spawningEnemyPeriod = 1.0f;
  ASSERT_TRUE(RunUntil([&] { return aerial->enemyActivated; }, 0.5f)) << "the hero is within its detection radius";
  // Half a second lets the agent receive its destination after a change of phase, here and again
  // once the chase begins.
  RunSeconds(0.5f);
  ASSERT_TRUE(aerial->wanderingPhase);
  EXPECT_LT(glm::distance(aerial->agent->destination(), aerial->WaypointPosition(0)), 0.6f) << "first it heads for waypoint 0";
  ASSERT_TRUE(RunUntil([&] { return !aerial->wanderingPhase; }, 4.0f));
  RunSeconds(0.5f);
  EXPECT_LT(glm::distance(aerial->agent->destination(), hero->node()->Position()), 0.6f) << "then it chases the hero";
  ASSERT_TRUE(RunUntil([&] { return aerial->wanderingPhase; }, 4.0f));
  // The index moves on by the time wandering starts again, so the second patrol heads for waypoint
  // 1 and not back to 0.
  EXPECT_EQ(aerial->currentWaypointIndex, 1) << "and then heads for the next waypoint";

  ASSERT_TRUE(RunUntil([&] { return aerial->currentEnemies == aerial->maxEnemies; }, 6.0f));
  // Three more spawning periods pass at the cap, enough for extra drops to show up if the cap did
  // not hold.
  RunSeconds(3.0f);
  EXPECT_EQ(aerial->currentEnemies, 5);
  EXPECT_EQ(aerial->minionsMade(), 5) << "no more while five live";
  // Five minions and the aerial enemy itself make six.
  EXPECT_EQ(registry->LivingEnemies().size(), 6u) << "the minions are in the registry";

  // One falls: the next drop makes one more, not two.
  Stickman* minion = registry->LivingEnemies().back().get();
  // The last living enemy in the registry is taken as the minion, since the aerial enemy was made
  // before any of them. Its death must lower the count from 5 to 4 at once, with no frame in
  // between.
  minion->GetDamage(100.0f, hero->node());
  EXPECT_EQ(aerial->currentEnemies, 4);
  // minionsMade counts every drop ever made, so a single replacement takes it from 5 to 6 while
  // currentEnemies returns to 5.
  ASSERT_TRUE(RunUntil([&] { return aerial->minionsMade() == 6; }, 2.5f));
  RunSeconds(1.5f);
  EXPECT_EQ(aerial->minionsMade(), 6);
  EXPECT_EQ(aerial->currentEnemies, 5);
}

TEST_F(ArmedKindsScenario, MinionsOfAFallenAerialEnemyStayRegisteredAndKillable) {
  StickmanEnemyAerial* aerial = Make<StickmanEnemyAerial>("Enemy_Aerial", {0.0f, 0.0f, 5.0f});
  aerial->spawningEnemyPeriod = 1.0f;
  ASSERT_TRUE(RunUntil([&] { return aerial->minionsMade() >= 2; }, 3.0f));
  // The wait ends at the second minion and the period is a full second, so the aerial enemy falls
  // before a third can appear and exactly two are left.
  aerial->GetDamage(100.0f, hero->node());
  RunFrames(2);
  // This is a copy of the list, so killing its members in the loop below does not disturb the
  // iteration.
  const auto living = registry->LivingEnemies();
  ASSERT_EQ(living.size(), 2u) << "the minions outlive it";
  // Read after the aerial enemy has died, so that the difference counts the minions alone.
  const int kills = registry->killCount;
  for (const Ref<Stickman>& m : living) {
    m->GetDamage(100.0f, hero->node());
  }
  RunFrames(2);
  EXPECT_TRUE(registry->LivingEnemies().empty());
  EXPECT_EQ(registry->killCount, kills + 2) << "each counts as a kill";
}

// The hero's health just before and after the bomb blows (the blast alone, whatever else
// touched the hero before).
struct Blast {
  float before = 0.0f, after = 0.0f;
  bool happened = false;
};

TEST_F(ArmedKindsScenario, TheBombHopsTurnsRedLeapsAndBlastsTheHero) {
  StickmanEnemyBomb* bomb = Make<StickmanEnemyBomb>("Enemy_Bomb", {0.0f, 0.0f, 7.0f});
  ASSERT_NE(bomb, nullptr);
  // With no attack damage of its own, the bomb can cost the hero health only through
  // explosionHurt.
  bomb->attack = 0.0f;  // the blast alone
  RunFrames(2);
  EXPECT_TRUE(bomb->isInAttackSequence) << "the hero is well within its detection radius";
  EXPECT_FALSE(bomb->armed());
  ASSERT_TRUE(RunUntil([&] { return bomb->armed(); }, 1.6f)) << "armed after its warning hop";

  Renderer* shell = bomb->node()->Find("Model/Shell")->GetComponent<Renderer>();
  ASSERT_NE(shell, nullptr);
  bool red = false;
  Blast blast;
  // The Ref turns false once the bomb is destroyed, while the raw pointer would be left dangling.
  // It is therefore tested first, before anything is read through bomb.
  Ref<StickmanEnemyBomb> alive(bomb);
  for (int f = 0; f < 60 * 4 && alive; ++f) {
    const glm::vec4 c = shell->material()->GetColor("_Color");
    // The red comes and goes as the shell flashes, so one frame that shows it is enough and the
    // result is kept.
    red = red || (c.r > 0.6f && c.g < 0.3f);
    // Health is read again before every frame, so the difference belongs to the single frame in
    // which the bomb blows.
    blast.before = hero->health;
    RunFrames(1);
    if (!alive || bomb->exploded()) {
      blast.after = hero->health;
      blast.happened = true;
      break;
    }
  }
  EXPECT_TRUE(red) << "it flashes red while armed";
  ASSERT_TRUE(blast.happened);
  EXPECT_FLOAT_EQ(blast.before - blast.after, 4.0f) << "the blast costs the hero explosionHurt";
  RunFrames(2);
  EXPECT_TRUE(registry->LivingEnemies().empty()) << "the bomb dies in its blast";
  EXPECT_EQ(registry->killCount, 1);
}

TEST_F(ArmedKindsScenario, AnArmedBombThatNeverReachesTheHeroBlowsWhereItStands) {
  struct Case {
    float heroAway;
    // The two distances lie on either side of the edge of the blast: at 2.9 the hero loses 4
    // health, at 3.2 none.
    float hurt;
  } cases[] = {{2.9f, 4.0f}, {3.2f, 0.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.heroAway);
    hero->health = 100.0f;
    StickmanEnemyBomb* bomb = Make<StickmanEnemyBomb>("Enemy_Bomb", {0.0f, 0.0f, c.heroAway});
    // Without walking and with a leap radius of 0 the bomb stays where it was made, so the
    // distance in the case is still the distance at the blast.
    bomb->movesTowardsTarget = false;
    bomb->jumpToPlayerRadius = 0.0f;
    bomb->attack = 0.0f;
    Ref<StickmanEnemyBomb> alive(bomb);
    ASSERT_TRUE(RunUntil([&] { return bomb->armed(); }, 1.6f));
    // Stops a tenth of a second short of the timer to show that the bomb is still there; the 0.3
    // seconds that follow then span the moment it runs out.
    RunSeconds(bomb->autodestructionTimer - 0.1f);
    EXPECT_TRUE(alive) << "not before its timer runs out";
    ASSERT_TRUE(RunUntil([&] { return !alive; }, 0.3f));
    EXPECT_FLOAT_EQ(100.0f - hero->health, c.hurt);
  }
}

TEST_F(ArmedKindsScenario, ABombBlownAndShotInTheSameFrameBlastsOnce) {
  StickmanEnemyBomb* bomb = Make<StickmanEnemyBomb>("Enemy_Bomb", {0.0f, 0.0f, 2.0f});
  bomb->attack = 0.0f;
  RunFrames(2);
  // All four calls come before the next frame, so the bomb itself has to remember that it has
  // blown. A second blast would leave the hero at 92 instead of 96, and a second death would raise
  // the kill count to 2.
  bomb->Explode();
  bomb->GetProjectileHit(hero->node());
  bomb->GetProjectileHit(hero->node());
  bomb->Explode();
  RunFrames(2);
  EXPECT_FLOAT_EQ(hero->health, 96.0f) << "one blast";
  EXPECT_EQ(registry->killCount, 1) << "one death";

  // Shot down first, it dies without a blast.
  StickmanEnemyBomb* other = Make<StickmanEnemyBomb>("Enemy_Bomb", {0.0f, 0.0f, 2.0f});
  RunFrames(2);
  other->attack = 0.0f;
  other->GetDamage(100.0f, hero->node());
  // Death came first here, so this call must do nothing: health stays at the 96 left by the first
  // bomb while the kill count goes up to 2.
  other->Explode();
  RunFrames(2);
  EXPECT_FLOAT_EQ(hero->health, 96.0f);
  EXPECT_EQ(registry->killCount, 2);
}

TEST_F(ArmedKindsScenario, ThePlantGrowsItsStemToItsHeadAndBitesAHeroInRange) {
  HeroTakesContacts();
  StickmanEnemyPlant* plant = Make<StickmanEnemyPlant>("Enemy_Plant", {0.0f, 0.0f, 2.4f});
  ASSERT_NE(plant, nullptr);
  Node* root = plant->node();
  const glm::vec3 rooted = root->Position();
  TubeMesh* stem = plant->stem();
  ASSERT_NE(stem, nullptr);
  Renderer* stemLook = stem->node()->GetComponent<Renderer>();
  ASSERT_NE(stemLook, nullptr);
  EXPECT_TRUE(stemLook->hasOwnMaterial()) << "the stem has a copy of the body material of its own";
  const glm::vec4 green = stemLook->material()->GetColor("_Color");
  EXPECT_GT(green.g, 0.5f) << "and keeps its green";
  EXPECT_LT(green.r, 0.4f);
  Spline* spline = plant->_splineMaker.get();
  // The stem's points are local to the spline's node, so the last one is turned into a world
  // position before it is compared with the head. An empty stem yields the origin, as back() on an
  // empty vector is undefined.
  auto stemEnd = [&] { return stem->points.empty() ? glm::vec3(0.0f) : spline->node()->TransformPoint(stem->points.back()); };
  auto stemHeight = [&] { return stemEnd().y - spline->node()->Position().y; };

  RunFrames(2);
  // Growth is measured against the height after two frames, so the test does not depend on how
  // tall the sprout starts.
  const float sprout = stemHeight();
  ASSERT_TRUE(RunUntil([&] { return stemHeight() > sprout + 0.5f; }, 1.0f)) << "the stem grows up from its root";
  RunSeconds(0.5f);
  // Each stretch between two anchors gives 16 points and the last anchor closes the line: four
  // anchors would make 3 * 16 + 1 = 49.
  EXPECT_EQ(stem->points.size(), (spline->anchors.size() - 1) * 16 + 1);
  EXPECT_LT(glm::distance(stemEnd(), plant->head->Position()), 0.05f) << "the stem ends at the head";
  ASSERT_EQ(stem->radii.size(), stem->points.size());
  EXPECT_FLOAT_EQ(stem->radii.front(), plant->startRadius);
  EXPECT_GT(stem->radii.back(), plant->endRadius);
  EXPECT_LT(stem->radii.back(), stem->radii.front()) << "tapering toward the head";

  ASSERT_TRUE(RunUntil([&] { return plant->bitting; }, plant->biteCooldown + 2.0f)) << "the hero is in range";
  // The facing is taken as the bite starts, and every frame of the bite is compared with it; the
  // limit of 0.01 is in radians.
  const glm::quat facing = root->Rotation();
  float nearest = 100.0f;
  // The head darts out and may be back when the bite is over, so its nearest approach is gathered
  // frame by frame.
  while (plant->bitting) {
    nearest = std::min(nearest, FlatDistance(plant->head.get(), hero->node()));
    EXPECT_LT(glm::angle(root->Rotation() * glm::inverse(facing)), 0.01f) << "it does not turn while it bites";
    RunFrames(1);
  }
  EXPECT_LT(nearest, 0.6f) << "the head darts out at the hero";
  EXPECT_LT(hero->health, 100.0f) << "and bites";
  EXPECT_LT(glm::distance(root->Position(), rooted), 0.05f) << "rooted where it grew";
  EXPECT_TRUE(plant->agent == nullptr || !plant->agent->enabled()) << "it never walks";
}

TEST_F(ArmedKindsScenario, APlantNeverBitesAHeroJustOutOfRange) {
  HeroTakesContacts();
  // At 3.1 the hero is out of reach, where 2.4 was close enough in the test above. The wait
  // outlasts the bite cooldown, so a missing bite is down to distance and not to time.
  StickmanEnemyPlant* plant = Make<StickmanEnemyPlant>("Enemy_Plant", {0.0f, 0.0f, 3.1f});
  RunSeconds(plant->biteCooldown + 3.0f);
  EXPECT_EQ(plant->bites(), 0);
  EXPECT_FLOAT_EQ(hero->health, 100.0f);
}

TEST_F(ArmedKindsScenario, AKindMissingAPartItNeedsSaysSoOnceAndFightsAsAPlainStickman) {
  struct Case {
    const char* name;
    const char* warning;
    // Takes the needed part away from the enemy, while didItsOwnThing tells later whether its
    // special behaviour ever ran.
    void (*strip)(Node&);
    bool (*didItsOwnThing)(Node&);
  } cases[] = {
      {"Enemy_Shooter", "has no muzzles: it fights as a plain stickman",
       [](Node& n) { n.GetComponent<StickmanEnemyShooter>()->weapons.clear(); },
       [](Node& n) { return n.GetComponent<StickmanEnemyShooter>()->volleys() > 0; }},
      {"Enemy_Aerial", "has no waypoints: it fights as a plain stickman",
       [](Node& n) { n.GetComponent<StickmanEnemyAerial>()->waypoints.clear(); },
       [](Node& n) { return n.GetComponent<StickmanEnemyAerial>()->minionsMade() > 0; }},
      {"Enemy_Aerial", "has no minion template: it fights as a plain stickman",
       [](Node& n) { n.GetComponent<StickmanEnemyAerial>()->enemyPrefab = TemplateRef{"Enemy_Nowhere"}; },
       [](Node& n) { return n.GetComponent<StickmanEnemyAerial>()->minionsMade() > 0; }},
      {"Enemy_Plant", "has no stem anchors: it fights as a plain stickman",
       [](Node& n) { n.GetComponentInChildren<Spline>(true)->anchors.clear(); },
       [](Node& n) { return n.GetComponent<StickmanEnemyPlant>()->bites() > 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.warning);
    // Made under a switched-off holder, so the part goes before the enemy is first enabled.
    Node* holder = engine->CreateNode("Holder");
    holder->SetActive(false);
    Node* n = engine->Templates().Instantiate(c.name, holder);
    ASSERT_NE(n, nullptr);
    // Instantiating under a parent takes no position here, so the enemy is placed by hand, about 6
    // from the hero, which leaves it a distance to chase.
    n->SetPosition({1.0f, 0.0f, 6.0f});
    c.strip(*n);
    auto* enemy = n->GetComponent<StickmanEnemy>();
    holder->SetActive(true);
    std::string warning("(");
    // The expected line holds the enemy's type, its node's name and the reason. The two aerial
    // cases differ in their reason, so each still counts exactly 1 even though the same kind is
    // used twice.
    warning.append(enemy->TypeName()).append(") ").append(n->name()).append(" ").append(c.warning);
    EXPECT_EQ(LogCount(warning), 1);
    n->SetActive(false);
    n->SetActive(true);
    EXPECT_EQ(LogCount(warning), 1) << "once, not at every enable";

    ASSERT_TRUE(RunUntil([&] { return FlatDistance(n, hero->node()) < 1.5f; }, 5.0f)) << "it chases like a stickman";
    ASSERT_TRUE(RunUntil([&] { return hero->health < 100.0f; }, 3.0f)) << "and strikes on touch";
    // The extra two seconds give the special behaviour a further chance to appear before it is
    // ruled out.
    RunSeconds(2.0f);
    EXPECT_FALSE(c.didItsOwnThing(*n));
    Destroy(holder);
    // The enemy goes with its holder, and this frame passes before the hero is healed, so the next
    // case starts from full health with nothing left to strike at it.
    RunFrames(1);
    hero->health = 100.0f;
  }
}

}  // namespace
}  // namespace ib::test
