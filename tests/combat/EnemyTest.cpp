// The plain stickman from its shipped template on a small walkable floor with a stand-in hero:
// the chase over the navigation surface and the strike at most once per cooldown, the giant
// hero's crush, the knock-back of shots, the dash of an enemy that keeps its distance, and an
// enemy destroyed in the middle of any of its moves leaving the crowd, the registry and its
// lunge pivot behind cleanly.

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "platform/nav/NavSystem.h"

namespace ib::test {
namespace {

using EnemyTest = EnemyFixture;

TEST_F(EnemyTest, ChasesTheHeroOverTheSurfaceAndStrikesAtMostOncePerCooldown) {
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 6.0f});
  ASSERT_NE(enemy, nullptr);
  EXPECT_EQ(registry->LivingEnemies().size(), 1u) << "it registers itself when made";
  EXPECT_EQ(enemy->target.get(), hero->node()) << "the hero in play is its target";
  RunSeconds(1.0f);
  ASSERT_TRUE(enemy->agent && enemy->agent->isOnNavMesh());
  EXPECT_LT(FlatDistance(enemy->node(), hero->node()), 5.0f) << "it walks toward the hero";

  ASSERT_TRUE(RunUntil([&] { return hero->health < 100.0f; }, 6.0f)) << "it reaches the hero and strikes";
  EXPECT_FLOAT_EQ(hero->health, 100.0f - enemy->attack);
  // It keeps touching and striking the hero, never more often than its cooldown allows.
  RunSeconds(3.5f);
  const float strikes = (100.0f - enemy->attack - hero->health) / enemy->attack;
  EXPECT_GE(strikes, 1.0f);
  EXPECT_LE(strikes, 3.0f);
}

TEST_F(EnemyTest, AGiantHeroCrushesAnEnemyOnTouchAndIsNotHurt) {
  hero->currentSizeIncrement = 1.0f;
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 2.0f});
  ASSERT_NE(enemy, nullptr);
  ASSERT_TRUE(RunUntil([&] { return registry->LivingEnemies().empty(); }, 5.0f));
  EXPECT_EQ(registry->killCount, 1);
  EXPECT_FLOAT_EQ(hero->health, 100.0f);
}

TEST_F(EnemyTest, ShotsHurtEachTimeButKnockBackOnlyOnceInATenth) {
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 5.0f});
  RunSeconds(0.5f);
  ASSERT_TRUE(enemy->agent->hasPath());
  const float before = FlatDistance(enemy->node(), hero->node());

  enemy->GetProjectileHit(hero->node());
  RunFrames(2);
  enemy->GetProjectileHit(hero->node());
  EXPECT_FLOAT_EQ(enemy->health, 1.0f) << "both shots hurt";
  EXPECT_TRUE(enemy->hurtSequence);
  EXPECT_FALSE(enemy->agent->hasPath()) << "the knock-back stops the agent";
  RunSeconds(0.1f);
  EXPECT_FALSE(enemy->hurtSequence) << "the second shot did not start a knock-back of its own";
  EXPECT_GT(FlatDistance(enemy->node(), hero->node()), before + 0.2f) << "pushed away from the hero";
  EXPECT_TRUE(enemy->agent->hasPath()) << "the hero is its destination again";
  EXPECT_LT(glm::distance(enemy->agent->destination(), hero->node()->Position()), 0.6f);
  const float pushed = FlatDistance(enemy->node(), hero->node());
  RunSeconds(0.5f);
  EXPECT_LT(FlatDistance(enemy->node(), hero->node()), pushed - 0.5f) << "and it chases again";

  enemy->invincible = true;
  enemy->GetProjectileHit(hero->node());
  EXPECT_FLOAT_EQ(enemy->health, 1.0f) << "an invincible enemy is only stopped";
  EXPECT_FALSE(enemy->hurtSequence);
}

TEST_F(EnemyTest, AnEnemyDestroyedInTheMiddleOfAMoveLeavesNothingBehind) {
  struct Case {
    const char* name;
    void (*start)(StickmanEnemy&, StickmanDefender&);
  } cases[] = {
      {"chasing", [](StickmanEnemy&, StickmanDefender&) {}},
      {"knocked back", [](StickmanEnemy& e, StickmanDefender& h) { e.GetProjectileHit(h.node()); }},
      {"lunging", [](StickmanEnemy& e, StickmanDefender&) { e.DoMeleeAttackAnimation(); }},
      {"striking", [](StickmanEnemy& e, StickmanDefender& h) { e.AttackTarget(&h); }},
  };
  NavSystem* nav = engine->GetSystem<NavSystem>();
  ASSERT_NE(nav, nullptr);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::size_t agents = nav->agentCount();
    StickmanEnemy* enemy = Enemy({2.0f, 0.0f, 4.0f});
    enemy->doMeleeHitAnimation = true;
    RunSeconds(0.3f);
    ASSERT_EQ(nav->agentCount(), agents + 1);
    c.start(*enemy, *hero);
    RunFrames(3);
    const std::string pivot = "PivotAttackHelper_" + enemy->node()->name();
    Destroy(enemy->node());
    RunFrames(1);
    EXPECT_EQ(nav->agentCount(), agents) << "it left the crowd";
    EXPECT_TRUE(registry->currentEnemyStickmans.empty()) << "it left the registry";
    EXPECT_EQ(engine->FindNode(pivot), nullptr) << "its lunge pivot went with it";
    RunSeconds(1.5f);  // whatever it had started runs out without it
  }
}

TEST_F(EnemyTest, AnEnemyThatKeepsItsDistanceStopsAtRangeAndDashesAtTheHero) {
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 6.0f});
  enemy->keepDistanceWhenAttacking = true;
  enemy->enemyAttackRange = 1.0f;
  ASSERT_TRUE(RunUntil([&] { return enemy->isDashing; }, 6.0f)) << "it closes in and dashes";
  EXPECT_LE(FlatDistance(enemy->node(), hero->node()), 1.05f) << "from within its range";
  // Dashes come one after another, 1.15 s apart, for as long as the hero stays in range.
  int dashes = 1;
  bool was = true;
  for (int f = 0; f < 60 * 3; ++f) {
    RunFrames(1);
    if (enemy->isDashing && !was) ++dashes;
    was = enemy->isDashing;
  }
  EXPECT_GE(dashes, 3);
  EXPECT_LE(dashes, 4);
}

TEST_F(EnemyTest, AnEnemyWithoutAHeroInPlayStandsStill) {
  manager->currentGroundDefender = nullptr;
  StickmanEnemy* enemy = Enemy({0.0f, 0.0f, 4.0f});
  const glm::vec3 at = enemy->node()->Position();
  RunSeconds(1.0f);
  EXPECT_EQ(enemy->target.get(), nullptr);
  EXPECT_LT(glm::distance(enemy->node()->Position(), at), 0.05f);
}

}  // namespace
}  // namespace ib::test
