// Waves on a small level: a spawn point makes its enemies hidden, one per frame, already in the
// registry; only the hero walking into its trigger lets them loose (all at once, set on the
// hero); two waves whose triggers stand together go together; a wave with no trigger, a
// trigger with no wave and a spawner with no period are logged and skipped.

#include <optional>

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "combat/AutomaticEnemySpawner.h"
#include "combat/EnemySpawnPoint.h"
#include "combat/EnemySpawnTrigger.h"
#include "platform/core/ContentFailure.h"

namespace ib::test {
namespace {

class WaveTest : public EnemyFixture {
 protected:
  // Short of both trigger depths used below: a trigger is 1 deep, so the one at -3 begins at -3.5
  // and the one at 0 begins at -0.5. A hero already inside would let the wave out during its
  // pre-spawn.
  WaveTest() { hero->node()->SetPosition({0.0f, 0.0f, -6.0f}); }
  // A wave of rows at a point; its trigger (if any) across the floor at the world depth triggerZ.
  EnemySpawnPoint* Wave(const std::string& name, glm::vec3 at, std::vector<int> rows, std::optional<float> triggerZ) {
    // The parent gives the wave the path that the log checks expect, such as Level/NoTrigger.
    Node* n = engine->CreateNode(name, engine->FindNode("Level"));
    n->SetPosition(at);
    auto* wave = n->AddComponent<EnemySpawnPoint>();
    // Each count becomes a group and so a row: {3, 1} is three enemies with one behind them.
    // Groups and trigger can follow the component because no frame runs inside this helper.
    for (int count : rows) wave->enemyGroups.push_back({TemplateRef{"Enemy_Stickman"}, count});
    if (triggerZ) {
      Node* t = engine->CreateNode("Trigger", n);
      t->SetPosition({0.0f, 1.0f, *triggerZ});
      t->AddComponent<BoxCollider>()->SetSize({20.0f, 2.0f, 1.0f});
      t->AddComponent<EnemySpawnTrigger>();
    }
    return wave;
  }
  int Active(const EnemySpawnPoint& wave) const {
    int n = 0;
    // A destroyed enemy leaves an empty Ref and counts as not active.
    for (const auto& e : wave.spawnedEnemyList) n += e && e->node()->activeInHierarchy() ? 1 : 0;
    return n;
  }
  // Walks the hero's body to a point over a second.
  void WalkHeroTo(glm::vec3 to) {
    // Each step is measured from the fixed start, so errors do not add up and step 60 lands on the
    // goal. From -6 to 0.5 a step is about 0.11, far less than the trigger's depth of 1, so the
    // hero cannot jump across it.
    const glm::vec3 from = hero->node()->Position();
    for (int k = 1; k <= 60; ++k) {
      hero->node()->SetPosition(from + (to - from) * (static_cast<float>(k) / 60.0f));
      RunFrames(1);
    }
  }
};

TEST_F(WaveTest, AWaveWaitsHiddenUntilTheHeroWalksIntoItsTrigger) {
  EnemySpawnPoint* wave = Wave("Wave", {0.0f, 0.0f, 6.0f}, {3, 1}, 0.0f);
  RunFrames(2);
  EXPECT_TRUE(wave->spawnedEnemyList.size() < 4u) << "one enemy per frame, after two frames";
  RunFrames(6);
  ASSERT_TRUE(wave->alreadySpawned);
  ASSERT_EQ(wave->spawnedEnemyList.size(), 4u);
  EXPECT_EQ(registry->LivingEnemies().size(), 4u) << "hidden enemies are in the registry";
  EXPECT_EQ(Active(*wave), 0);
  // Index 3 is the first enemy after the row of three; with the spawn point at z = 6 its row
  // belongs at 7.
  EXPECT_NEAR(glm::distance(wave->spawnedEnemyList[3]->node()->Position(), glm::vec3(0.0f, 0.0f, 7.0f)), 0.0f, 0.3f)
      << "the second row stands one unit behind the first";
  EXPECT_LT(wave->spawnedEnemyList[0]->node()->Forward().z, -0.9f) << "facing the hero's side";

  // A box pushed through the trigger is not the hero.
  Node* crate = engine->CreateNode("Crate");
  // At 3 units a second the crate goes from z = -1 to about 2, right through the trigger, which
  // lies between -0.5 and 0.5. At x = 3 it also keeps off the hero's later path.
  crate->SetPosition({3.0f, 0.5f, -1.0f});
  crate->AddComponent<BoxCollider>();
  auto* body = crate->AddComponent<Rigidbody>();
  body->SetUseGravity(false);
  body->SetVelocity({0.0f, 0.0f, 3.0f});
  RunSeconds(1.0f);
  EXPECT_EQ(Active(*wave), 0);

  WalkHeroTo({0.0f, 0.0f, 0.5f});
  EXPECT_EQ(Active(*wave), 4) << "the whole wave appears at once";
  for (const auto& e : wave->spawnedEnemyList) EXPECT_EQ(e->target.get(), hero->node());
  // Taken after the walk: the test no longer moves the hero, so the distance should shrink by the
  // enemy's own running.
  const float before = glm::distance(wave->spawnedEnemyList[1]->node()->Position(), hero->node()->Position());
  RunSeconds(1.0f);
  EXPECT_LT(glm::distance(wave->spawnedEnemyList[1]->node()->Position(), hero->node()->Position()), before - 1.0f)
      << "and charges";
}

// Both triggers fill the same space around z = -3, and the walk crosses it completely. Setting off
// one wave must not use up the hero's entry for the other.
TEST_F(WaveTest, WavesWhoseTriggersStandTogetherGoTogether) {
  EnemySpawnPoint* near = Wave("Near", {0.0f, 0.0f, 5.0f}, {2}, -3.0f);
  EnemySpawnPoint* far = Wave("Far", {0.0f, 0.0f, 9.0f}, {1}, -3.0f);
  RunFrames(8);
  WalkHeroTo({0.0f, 0.0f, 0.5f});
  EXPECT_EQ(Active(*near), 2);
  EXPECT_EQ(Active(*far), 1);
}

TEST_F(WaveTest, TheHeroWalkingInDuringThePreSpawnLetsOutTheLateComersToo) {
  // The hero stands inside the trigger before the wave exists. With one enemy made per frame, the
  // release comes while the list is still incomplete, so enemies made after it must appear as
  // well.
  hero->node()->SetPosition({0.0f, 0.0f, 0.0f});
  EnemySpawnPoint* wave = Wave("Wave", {0.0f, 0.0f, 6.0f}, {4}, 0.0f);
  RunFrames(8);
  ASSERT_TRUE(wave->alreadySpawned);
  EXPECT_EQ(Active(*wave), 4);
}

TEST_F(WaveTest, BrokenWavesAreLoggedAndSkipped) {
  EnemySpawnPoint* lonely = Wave("NoTrigger", {0.0f, 0.0f, 6.0f}, {2}, std::nullopt);
  Node* orphan = engine->CreateNode("LooseTrigger");
  orphan->AddComponent<BoxCollider>();
  orphan->AddComponent<EnemySpawnTrigger>();
  auto* spawner = engine->CreateNode("Spawner")->AddComponent<AutomaticEnemySpawner>();
  spawner->enemyPrefab = TemplateRef{"Enemy_Stickman"};
  spawner->spawningEnemyPeriod = 0.0f;
  RunSeconds(1.0f);
  // A second request by hand, after a second in which the spawner could start by itself; the
  // message must still be logged once.
  spawner->StartSpawning();
  RunSeconds(0.5f);
  EXPECT_TRUE(lonely->spawnedEnemyList.empty());
  EXPECT_TRUE(registry->LivingEnemies().empty());
  EXPECT_EQ(LogCount("(EnemySpawnPoint) the wave Level/NoTrigger has no trigger: it is skipped"), 1);
  EXPECT_EQ(LogCount("(EnemySpawnTrigger) LooseTrigger has no spawn point: it is skipped"), 1);
  EXPECT_EQ(LogCount("(AutomaticEnemySpawner) Spawner has no enemy or no period: it makes nothing"), 1)
      << "once, however often it is asked";
}

// The unknown enemy forms a second row behind a good one. It leaves no empty entry in the list, so
// the size stays 2. The spawner has time for several rounds in 2 s at a period of 0.5 s, yet logs
// once.
TEST_F(WaveTest, EnemiesNamingNoTemplateAreLeftOutAndTheLevelGoesOn) {
  EnemySpawnPoint* wave = Wave("Wave", {0.0f, 0.0f, 6.0f}, {2}, 0.0f);
  wave->enemyGroups.push_back({TemplateRef{"Enemy_Nobody"}, 1});
  auto* spawner = engine->CreateNode("Spawner")->AddComponent<AutomaticEnemySpawner>();
  spawner->enemyPrefab = TemplateRef{"Enemy_Nobody"};
  spawner->spawningEnemyPeriod = 0.5f;
  spawner->StartSpawning();
  // Cleared just before the run, so the check below speaks only of what these spawns did.
  ContentFailure::Reset();
  RunSeconds(2.0f);
  EXPECT_FALSE(ContentFailure::Happened());
  EXPECT_EQ(wave->spawnedEnemyList.size(), 2u) << "the good row still comes";
  EXPECT_EQ(LogCount("(EnemySpawnPoint) the enemy Enemy_Nobody of Level/Wave could not be made"), 1);
  EXPECT_EQ(LogCount("(AutomaticEnemySpawner) the enemy Enemy_Nobody could not be made"), 1)
      << "once, however many rounds";
}

// The spawner starts without StartSpawning being called. The checks at 0.9, 1.9 and 2.9 s each
// fall 0.1 s before a round is due, so a frame more or less does not change the counts of 0, 2 and
// 4.
TEST_F(WaveTest, AnAutomaticSpawnerMakesTwoEnemiesEveryPeriod) {
  auto* spawner = engine->CreateNode("Spawner")->AddComponent<AutomaticEnemySpawner>();
  spawner->node()->SetPosition({0.0f, 0.0f, 8.0f});
  spawner->enemyPrefab = TemplateRef{"Enemy_Stickman"};
  spawner->spawningEnemyPeriod = 1.0f;
  RunSeconds(0.9f);
  EXPECT_TRUE(registry->LivingEnemies().empty()) << "the first pair comes a period after it appears";
  RunSeconds(1.0f);
  EXPECT_EQ(registry->LivingEnemies().size(), 2u);
  RunSeconds(1.0f);
  EXPECT_EQ(registry->LivingEnemies().size(), 4u);
}

}  // namespace
}  // namespace ib::test
