// What players run into with power-ups: two of one type at once, the level ending mid-effect
// (queued ones never start then), a pickup touched by a fallen hero, a power-up running across
// a revive, the bars stacking under the health bar, the queue, the shield bursting next to a
// wall, and the magnet, fireballs and invisibility acting on the level.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "PowerupFixture.h"
#include "combat/StickmanEnemy.h"
#include "meta/PowerupFireballs.h"
#include "meta/PowerupShieldController.h"
#include "meta/QuarnCoin.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "meta/PowerupUIView.h"
#include "platform/core/Plugins.h"
#include "platform/ui/Text.h"

namespace ib::test {
namespace {

// Each test changes the fixture's hero by making it walk into real pickups, then advances frames
// and reads the effect back from the hero, the character manager and the power-ups manager. Take
// returns once a pickup counts as picked, and RunOut returns on the first check that sees it
// stopped, so whatever is asserted straight after RunOut must have happened within that same
// frame. The manager's activePowersList and activePowerBars are the shared record that most checks
// lean on. Queuing is off unless a test switches it on, and that has to come before the first
// Take.
class PowerupFaults : public PowerupFixture {
 public:
  // Places an enemy with no rotation (the quaternion's w comes first). The result is null if the
  // template gives no node or the node has no StickmanEnemy.
  StickmanEnemy* Enemy(glm::vec3 at) {
    Node* n = engine->Templates().Instantiate("Enemy_Stickman", at, glm::quat(1, 0, 0, 0));
    return n ? n->GetComponent<StickmanEnemy>() : nullptr;
  }
  glm::vec3 BarPlace() const { return hero->bottomBarPlaceholder->LocalPosition(); }
  // Both positions are local, so the difference is a height only while the bar and the placeholder
  // hang from the same parent.
  float BarHeight(Node* bar) const { return bar->LocalPosition().y - BarPlace().y; }
};

// Pairs a template kind with a test for its effect. The fixture is passed in rather than captured,
// so one table serves the whole loop.
struct SharedSwitch {
  const char* kind;
  std::function<bool(PowerupFaults&)> on;
};

TEST_F(PowerupFaults, TwoOfOneTypeEachTakeAwayOnlyTheirOwnEffect) {
  // The predicates say whether at least one effect is on, not how many. One Speed gives a
  // multiplier of 2 and two give 3, so a threshold of 1.5 holds for both and fails only at the
  // resting value of 1.
  const std::vector<SharedSwitch> cases = {
      {"Speed", [](PowerupFaults& t) { return t.characters->speedMultiplier > 1.5f; }},
      {"Shield", [](PowerupFaults& t) { return t.hero->isInvulnerable; }},
      {"TripleShot", [](PowerupFaults& t) { return t.hero->multishootNShots > 0 && !t.hero->bulletParticles.empty(); }},
      {"MoveAndShoot", [](PowerupFaults& t) { return t.hero->canMoveAndShoot && !t.hero->bulletParticles.empty(); }},
      {"Invisibility", [](PowerupFaults& t) { return t.hero->isInvisible; }},
      {"Size", [](PowerupFaults& t) { return t.hero->currentSizeIncrement > 0.0f && t.hero->node()->LocalScale().x > 1.5f; }},
      {"Force", [](PowerupFaults& t) { return t.hero->forceMultiplier > 1.5f; }},
      {"Piercing", [](PowerupFaults& t) { return t.hero->piercingShots > 0; }},
      {"Bouncing", [](PowerupFaults& t) { return t.hero->shotBounces > 0; }},
  };
  for (const SharedSwitch& c : cases) {
    SCOPED_TRACE(c.kind);
    Powerup* first = Take(c.kind);
    // This second is the head start that separates the two ends: both have the same duration, so
    // the second pickup still has about 1 s left when the first stops.
    RunSeconds(1.0f);
    Powerup* second = Take(c.kind);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(Running(), 2u);
    EXPECT_EQ(manager->activePowerBars.size(), 2u);
    ASSERT_TRUE(RunOut(first));
    // Must stay shorter than the 1 s head start. After 0.9 s the first has had time to wind down
    // and the second has roughly 0.1 s to go.
    RunSeconds(0.9f);
    EXPECT_TRUE(c.on(*this)) << "the second still runs";
    ASSERT_EQ(Running(), 1u);
    EXPECT_EQ(manager->activePowersList[0].powerup.get(), second) << "the first took its own entry";
    EXPECT_EQ(manager->activePowerBars.size(), 1u);
    ASSERT_TRUE(RunOut(second));
    RunSeconds(0.9f);
    EXPECT_FALSE(c.on(*this));
    // Checked after every kind, not just Speed, so each round also proves that the next one starts
    // from a clean hero.
    EXPECT_EQ(characters->speedMultiplier, 1.0f);
    EXPECT_EQ(hero->node()->LocalScale(), glm::vec3(1.0f));
  }
}

TEST_F(PowerupFaults, TwoSpeedsAddTheirSpeedTwiceAndEachRemovesItsOwn) {
  Powerup* a = Take("Speed");
  RunSeconds(0.5f);
  Take("Speed");
  // Speeds add instead of multiplying: 1 + 1 + 1 = 3, where doubling twice would give 4. Each end
  // then takes away 1, which leaves 2 here.
  EXPECT_FLOAT_EQ(characters->speedMultiplier, 3.0f);
  ASSERT_TRUE(RunOut(a));
  EXPECT_FLOAT_EQ(characters->speedMultiplier, 2.0f);
}

TEST_F(PowerupFaults, TheLevelsEndStopsEverythingAtOnceAndNothingStartsAfter) {
  for (const char* kind : {"Size", "Speed", "Shield", "Invisibility", "Fireballs", "Magnet", "TripleShot"}) Take(kind);
  RunSeconds(1.0f);
  // Proves the hero really had grown; otherwise the scale check after the removal would pass
  // without testing anything.
  ASSERT_GT(hero->node()->LocalScale().x, 1.5f);
  manager->RemoveAllPowerups();
  // No tween to wait for: a kept hero must not start the next level as a giant.
  EXPECT_EQ(hero->node()->LocalScale(), glm::vec3(1.0f));
  EXPECT_EQ(hero->currentSizeIncrement, 0.0f);
  EXPECT_EQ(characters->speedMultiplier, 1.0f);
  EXPECT_FALSE(hero->isInvulnerable);
  EXPECT_FALSE(hero->isInvisible);
  EXPECT_EQ(hero->multishootNShots, 0);
  EXPECT_TRUE(hero->bulletParticles.empty());
  EXPECT_EQ(Running(), 0u);
  // The effects above were read with no frame in between, so they must be undone inside the call
  // itself. The bars, fireballs and chips are nodes, and they get two frames to disappear.
  RunFrames(2);
  EXPECT_TRUE(manager->activePowerBars.empty());
  EXPECT_TRUE(engine->FindObjectsOfType<FireballController>(false).empty());
  EXPECT_EQ(panel->ChildCount(), 0u) << "the chips went";

  // Drop is used because Take would fail the test when the pickup is not taken.
  Powerup* late = Drop("Speed", hero->node()->Position());
  RunFrames(10);
  EXPECT_FALSE(late->picked()) << "nothing is taken once the level is over";
  EXPECT_EQ(characters->speedMultiplier, 1.0f);
}

TEST_F(PowerupFaults, AFallenHeroTakesNothing) {
  // Only the flag changes. The node stays active on top of the pickup, so the refusal has to come
  // from the flag and not from a missing touch.
  hero->isDead = true;
  Powerup* p = Drop("Speed", hero->node()->Position());
  RunFrames(10);
  EXPECT_FALSE(p->picked());
  EXPECT_TRUE(p->pickObject->activeSelf()) << "it still lies there";
  EXPECT_EQ(characters->speedMultiplier, 1.0f);
  EXPECT_EQ(Running(), 0u);
}

TEST_F(PowerupFaults, APowerupWaitsWhileTheHeroIsDownAndRunsOutAfterTheRevive) {
  Powerup* p = Take("Speed");
  RunSeconds(2.0f);
  const float left = p->SecondsLeft();
  hero->node()->SetActive(false);  // fallen, the save-me offer on screen
  // Far longer than the power-up has left: a Speed lasts about 8 s, so some 6 s remain. A clock
  // that kept running would have ended it here.
  RunSeconds(20.0f);
  EXPECT_TRUE(p->IsRunning());
  EXPECT_FLOAT_EQ(p->SecondsLeft(), left);
  EXPECT_FLOAT_EQ(characters->speedMultiplier, 2.0f);
  hero->node()->SetActive(true);  // revived
  // Stops half a second short of the end, which shows that the remaining time was kept in full and
  // not shortened by the wait.
  RunSeconds(left - 0.5f);
  EXPECT_TRUE(p->IsRunning());
  ASSERT_TRUE(RunOut(p));
  EXPECT_EQ(characters->speedMultiplier, 1.0f);
}

TEST_F(PowerupFaults, BarsStackUpFromThePlaceholderWithTheHealthBarAbove) {
  Node* health = hero->healthBarController->node();
  Powerup* a = Take("Speed");
  RunSeconds(0.5f);
  Powerup* b = Take("Force");
  RunSeconds(0.3f);
  ASSERT_EQ(manager->activePowerBars.size(), 2u);
  // Each bar sits one barsSpacing (0.13) above the one before, and the health bar comes after the
  // last. Two power-ups give 0, 0.13 and 0.26; when the first ends, the rest move down one place
  // to 0 and 0.13.
  EXPECT_NEAR(BarHeight(a->assignedPowerBar->node()), 0.0f, 1e-4f);
  EXPECT_NEAR(BarHeight(b->assignedPowerBar->node()), 0.13f, 1e-4f);
  EXPECT_NEAR(BarHeight(health), 0.26f, 1e-4f);
  ASSERT_TRUE(RunOut(a));
  RunSeconds(0.3f);
  EXPECT_NEAR(BarHeight(b->assignedPowerBar->node()), 0.0f, 1e-4f);
  EXPECT_NEAR(BarHeight(health), 0.13f, 1e-4f);
  ASSERT_TRUE(RunOut(b));
  RunSeconds(0.3f);
  EXPECT_NEAR(BarHeight(health), 0.0f, 1e-4f);
}

TEST_F(PowerupFaults, WithQueuingTheSecondWaitsWithAnEmptyTimeAndStartsWhenTheFirstEnds) {
  manager->powerupQueuing = true;
  Powerup* a = Take("Speed");
  Powerup* b = Take("Force");
  ASSERT_TRUE(a && b);
  EXPECT_TRUE(b->isInQueue);
  EXPECT_EQ(manager->activePowerBars.size(), 2u) << "a queued power-up shows its bar";
  // A waiting power-up already has its entry in activePowersList, so Running() counts queued ones
  // as well.
  PowerupUIView* queuedView = manager->activePowersList[1].uiView.get();
  ASSERT_NE(queuedView, nullptr);
  EXPECT_EQ(queuedView->powerTimeText->text, "");
  EXPECT_EQ(hero->forceMultiplier, 1.0f);
  RunSeconds(3.0f);
  EXPECT_EQ(b->currentTime, 0.0f) << "its clock waits too";
  ASSERT_TRUE(RunOut(a));
  // No frame is run after RunOut, so the queue must hand over in the same frame in which the first
  // power-up stops.
  EXPECT_FALSE(b->isInQueue);
  EXPECT_EQ(hero->forceMultiplier, 2.0f);
  RunFrames(2);
  EXPECT_EQ(queuedView->powerTimeText->text, "9s");
  ASSERT_TRUE(RunOut(b));
  EXPECT_EQ(hero->forceMultiplier, 1.0f);
}

TEST_F(PowerupFaults, AtTheLevelsEndAQueuedPowerupNeverStartsAndChangesNothing) {
  manager->powerupQueuing = true;
  Take("Force");
  Powerup* queued = Take("Speed");
  ASSERT_TRUE(queued && queued->isInQueue);
  // A single power-up's end starts the next in the queue, but this call must not. Nor may it undo
  // the queued Speed: taking 1 from an untouched multiplier of 1 would leave the hero at 0.
  manager->RemoveAllPowerups();
  RunSeconds(1.0f);
  EXPECT_FALSE(queued->alreadyActivated);
  EXPECT_EQ(characters->speedMultiplier, 1.0f) << "no speed taken away that was never given";
  EXPECT_EQ(hero->forceMultiplier, 1.0f);
  EXPECT_EQ(Running(), 0u);
}

TEST_F(PowerupFaults, TheShieldBurstsAtAnEnemyNextToAWallWithoutShovingTheHero) {
  // The fixture holds the hero kinematic. Here it must be free to move, or a shove could never
  // show.
  hero->rb->SetIsKinematic(false);
  Node* wall = engine->CreateNode("Wall");
  // Centred at x = 1 and 0.4 wide, the wall has its near face at x = 0.8, which is the limit
  // checked at the end. The enemy comes from the opposite side.
  wall->SetPosition({1.0f, 1.0f, 0.0f});
  wall->AddComponent<BoxCollider>()->SetSize({0.4f, 2.0f, 6.0f});
  RunSeconds(0.5f);
  const glm::vec3 standing = hero->node()->Position();
  Take("Shield");
  StickmanEnemy* enemy = Enemy({-1.6f, 0.0f, 0.0f});
  ASSERT_NE(enemy, nullptr);
  // Enough health to outlive the burst, so that its distance can still be measured afterwards.
  enemy->health = enemy->maxHealth = 1000.0f;
  ASSERT_TRUE(RunUntil([&] { return log.Has("Collided with", true); }, 3.0f)) << "the enemy touching the bubble set it off";
  // The burst throws the enemy back from where it had come to: the distance rises well above
  // its lowest.
  float nearest = 1e9f, rise = 0.0f;
  // Used as a sampler: the condition never holds, so it runs for the full second and the result is
  // ignored. Distances of 1.5, 1.2 and 1.7 give a nearest of 1.2 and a rise of 0.5.
  RunUntil([&] {
    const float d = glm::distance(enemy->node()->Position(), hero->node()->Position());
    nearest = std::min(nearest, d);
    rise = std::max(rise, d - nearest);
    return false;
  }, 1.0f);
  EXPECT_GT(rise, 0.3f) << "the burst knocked the enemy away";
  const glm::vec3 now = hero->node()->Position();
  // Only x and z are compared, so settling vertically on the floor does not count as a shove.
  EXPECT_LT(glm::distance(glm::vec2(now.x, now.z), glm::vec2(standing.x, standing.z)), 0.25f)
      << "the bubble swelling into the wall never shoved the hero";
  EXPECT_LT(now.x, 0.8f) << "still on its side of the wall";
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth) << "shielded: the enemy's touches did nothing";
}

TEST_F(PowerupFaults, TheMagnetPullsCoinsInRangeToTheHero) {
  // About 2.7 units away along the ground, too far for the hero to touch, so only the magnet can
  // bring it in.
  Node* near = engine->Templates().Instantiate("Coin", {2.5f, 0.5f, 1.0f}, glm::quat(1, 0, 0, 0));
  Node* far = engine->Templates().Instantiate("Coin", {8.0f, 0.5f, 0.0f}, glm::quat(1, 0, 0, 0));
  Take("Magnet");
  RunSeconds(1.0f);
  // Drawn in to the hero, it is picked up and left to fly to the counter.
  ASSERT_NE(near->GetComponent<QuarnCoin>(), nullptr);
  EXPECT_TRUE(near->GetComponent<QuarnCoin>()->alreadyPicked);
  // Out of range it stays where it lies (a loose coin settles on the ground by itself).
  EXPECT_EQ(glm::vec2(far->Position().x, far->Position().z), glm::vec2(8.0f, 0.0f));
}

TEST_F(PowerupFaults, FireballsBurnAnEnemyInTheirRing) {
  StickmanEnemy* enemy = Enemy({1.1f, 0.0f, 0.0f});
  ASSERT_NE(enemy, nullptr);
  enemy->health = enemy->maxHealth = 1000.0f;
  // Keeps the enemy standing at the ring's distance instead of walking up to the hero.
  enemy->movesTowardsTarget = false;
  Take("Fireballs");
  EXPECT_TRUE(RunUntil([&] { return enemy->health < 1000.0f; }, 2.0f));
}

TEST_F(PowerupFaults, InvisibleTheEnemiesWanderAndFindTheHeroAgainAfter) {
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 8.0f});
  ASSERT_NE(enemy, nullptr);
  RunFrames(2);
  ASSERT_EQ(enemy->target.get(), hero->node());
  Powerup* p = Take("Invisibility");
  RunFrames(2);
  EXPECT_NE(enemy->target.get(), hero->node());
  EXPECT_NE(enemy->target.get(), nullptr) << "it wanders somewhere";
  // Arrives while the hero is already invisible, so fading only the enemies present at the pickup
  // would not be enough.
  StickmanEnemy* late = Enemy({4.0f, 0.0f, 8.0f});
  RunFrames(3);
  EXPECT_NE(late->target.get(), hero->node()) << "one that came later loses the track too";
  ASSERT_TRUE(RunOut(p));
  EXPECT_EQ(enemy->target.get(), hero->node());
  EXPECT_EQ(late->target.get(), hero->node());
}

TEST_F(PowerupFaults, InvisibilityFadesTheHeroAndGivesEachColourItsOwnAlphaBack) {
  // The shield goes first so that its bubble is already on the hero when the fade begins.
  Take("Shield");
  Renderer* bubble = hero->node()->GetComponentInChildren<PowerupShieldController>(false)->GetComponent<Renderer>();
  Renderer* fill = hero->healthBarController->healthSpriteBar.get();
  ASSERT_TRUE(bubble && fill);
  // Recorded before the fade, because the bubble is see-through by itself. Setting every colour
  // back to 1 at the end would turn it opaque.
  const float bubbleAlpha = bubble->material()->GetColor("_Color").a;
  Powerup* p = Take("Invisibility");
  EXPECT_LT(fill->material()->GetColor("_Color").a, 0.5f) << "see-through";
  ASSERT_TRUE(RunOut(p));
  EXPECT_FLOAT_EQ(fill->material()->GetColor("_Color").a, 1.0f);
  EXPECT_FLOAT_EQ(bubble->material()->GetColor("_Color").a, bubbleAlpha) << "the bubble stays see-through";
}

TEST_F(PowerupFaults, TheDumpListsTheRunningPowerupsWithTheirSecondsLeft) {
  manager->powerupQueuing = true;
  Take("Speed");
  Take("Force");  // queued: not running yet
  RunSeconds(1.0f);
  nlohmann::json out;
  WriteDump(*engine, out);
  ASSERT_EQ(out["powerups"].size(), 1u) << out["powerups"].dump();
  // The dump writes the power-up's type, which differs from the kind in the template's name.
  EXPECT_EQ(out["powerups"][0]["type"], "VELOCITY");
  // 8 s less the one that has passed. The tolerance of 0.05 s is three frames at 60 per second,
  // which covers the frames spent taking the second pickup.
  EXPECT_NEAR(out["powerups"][0]["secondsLeft"].get<float>(), 7.0f, 0.05f);
}

}  // namespace
}  // namespace ib::test
