// Fighters' health on a bare engine: damage and death, invincibility, healing, regeneration, the
// blink of a hit, the world bar's colours, the registry of living enemies and the level targets;
// and that a fighter destroyed in the middle of its blink, knock-back or regeneration leaves
// nothing running behind it.

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/EnemyController.h"
#include "combat/HealthBarController.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/TargetController.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"

namespace ib::test {
namespace {

// A bare engine with the platform's systems (physics, tweens, input) and no rendering.
class CombatTest : public EngineTest {
 protected:
  // The base fixture has already made the engine when this body runs, so the systems are in place
  // before a test creates its first node.
  CombatTest() {
    RunOptions options;
    options.noRender = true;
    InstallPlugins(*engine, options);
  }
};

class VitalsTest : public CombatTest {
 protected:
  // A fighter with a visible body, a see-through part and a world bar.
  template <class T = Stickman>
  T* MakeFighter(float health, const std::string& name = "Fighter") {
    Node* n = engine->CreateNode(name);
    Node* body = n->AddChild("Body");
    body->AddComponent<MeshFilter>()->meshName = "Cube";
    body->AddComponent<MeshRenderer>()->material()->SetColor("_Color", {0.2f, 0.4f, 0.9f, 1.0f});
    Node* ghost = n->AddChild("Ghost");
    // An alpha of 0.05 makes this part see-through. The blink test relies on it being left out of
    // BlinkTargets(), while Body, with an alpha of 1, changes colour.
    ghost->AddComponent<MeshRenderer>()->material()->SetColor("_Color", {1.0f, 1.0f, 1.0f, 0.05f});
    Node* bar = n->AddChild("Bar");
    auto* hb = bar->AddComponent<HealthBarController>();
    hb->healthBarPivot = bar->AddChild("Pivot");
    auto* fill = hb->healthBarPivot->AddChild("Fill")->AddComponent<MeshRenderer>();
    hb->healthSpriteBar = fill;
    // The fighter is added last, so its parts and its bar already hang under the node. Its
    // healthBarController is still unset while AddComponent runs and can only be wired afterwards;
    // SetHealth then brings the bar in line with the health just given.
    T* s = n->AddComponent<T>();
    // As a template would have it: the starting health is the maximum.
    s->health = s->maxHealth = health;
    s->healthBarController = hb;
    hb->SetHealth(health);
    return s;
  }
  // Works for a fighter from MakeFighter: it needs a child called Body that has a renderer.
  static glm::vec4 BodyColor(Stickman* s) {
    return s->node()->Find("Body")->GetComponent<MeshRenderer>()->material()->GetColor("_Color");
  }
  static glm::vec4 FillColor(Stickman* s) { return s->healthBarController->healthSpriteBar->material()->color(); }
};

// Health goes from 3 to 2 to exactly 0, so reaching zero is enough to die. Each of the three later
// calls would show in the health or in the death count if a dead fighter still reacted to it.
TEST_F(VitalsTest, DamageDownToZeroKillsOnceAndTheDeadTakeNothingMore) {
  EnemyController* registry = engine->CreateNode("Enemies")->AddComponent<EnemyController>();
  Stickman* enemy = MakeFighter(3.0f, "Enemy");
  registry->RegisterEnemy(enemy);
  int deaths = 0;
  enemy->OnStickmanDeath.AddListener([&] { ++deaths; });

  enemy->GetDamage(1.0f, nullptr);
  EXPECT_FLOAT_EQ(enemy->health, 2.0f);
  EXPECT_FALSE(enemy->isDead);
  enemy->GetDamage(2.0f, nullptr);  // exactly what is left
  EXPECT_TRUE(enemy->isDead);
  EXPECT_EQ(deaths, 1);
  EXPECT_TRUE(registry->LivingEnemies().empty()) << "a dying enemy leaves the registry";

  enemy->GetDamage(5.0f, nullptr);
  enemy->IncreaseHealth(5.0f);
  enemy->Die();
  EXPECT_FLOAT_EQ(enemy->health, 0.0f);
  EXPECT_EQ(deaths, 1);
  // The raw pointer could be used up to here because no frame has run since the death. The Ref is
  // taken before the frame that removes the node, as it turns false with its target while the raw
  // pointer would dangle.
  Ref<Stickman> gone(enemy);
  RunFrames(1);
  EXPECT_FALSE(gone) << "an enemy's node goes at death";
}

// The blow of 2.5 is more than the 2 health there is. One frame is enough to remove a dead enemy's
// node; the hero's must still exist after it, only inactive, so that ResetHealth can bring the
// health back to its maximum of 2.
TEST_F(VitalsTest, TheHeroIsOnlySwitchedOffAtDeath) {
  StickmanDefender* hero = MakeFighter<StickmanDefender>(2.0f, "Hero");
  hero->DecreaseHealth(2.5f);
  RunFrames(1);
  EXPECT_TRUE(hero->isDead);
  EXPECT_FALSE(hero->IsDestroyed());
  EXPECT_FALSE(hero->node()->activeSelf());
  hero->ResetHealth();
  EXPECT_FLOAT_EQ(hero->health, 2.0f);
}

// The blow of 3 is ignored, so the projectile takes its one unit from 5 and leaves 4; had both
// counted, 1 would remain. DecreaseHealth pays no heed to the flag, and 10 is more than the 4
// left. The hero's shield is a flag of its own, isInvulnerable, which stops GetDamage in the same
// way.
TEST_F(VitalsTest, InvincibilityAndTheShieldStopHitsButNotTheKillAll) {
  Stickman* boss = MakeFighter(5.0f);
  boss->invincible = true;
  boss->GetDamage(3.0f, nullptr);
  boss->GetProjectileHit(nullptr);
  EXPECT_FLOAT_EQ(boss->health, 4.0f) << "only the projectile's own DecreaseHealth-based hit is not stopped";
  boss->DecreaseHealth(10.0f);
  EXPECT_TRUE(boss->isDead);

  StickmanDefender* hero = MakeFighter<StickmanDefender>(5.0f, "Hero");
  hero->isInvulnerable = true;
  hero->GetDamage(3.0f, nullptr);
  EXPECT_FLOAT_EQ(hero->health, 5.0f);
}

// Three values part ways here: the fighter's health is not capped (5 + 2 = 7), its maximum is not
// raised, and the bar caps its own currentHealth at 5.
TEST_F(VitalsTest, HealingGoesPastTheMaximumWhileTheBarStaysFull) {
  Stickman* s = MakeFighter(5.0f);
  s->IncreaseHealth(2.0f);
  EXPECT_FLOAT_EQ(s->health, 7.0f);
  EXPECT_FLOAT_EQ(s->maxHealth, 5.0f);
  EXPECT_FLOAT_EQ(s->healthBarController->currentHealth, 5.0f);
}

// The steps add up, so their order matters. With a maximum of 10 the limit is 2, and health goes
// 3, 2, 1.5, 2, 0.1. Exactly 2 is met once on the way down and once on the way up, and is not red
// either time. The negative damage heals through DecreaseHealth. The amounts up to that point are
// exact in binary, so rounding cannot blur the comparison at 2.
TEST_F(VitalsTest, BarTurnsRedBelowAFifthAndGreenAgainAtAFifth) {
  Stickman* s = MakeFighter(10.0f);
  HealthBarController* bar = s->healthBarController.get();
  struct Step {
    float damage;
    bool red;
  } steps[] = {{7.0f, false}, {1.0f, false}, {0.5f, true}, {-0.5f, false}, {1.9f, true}};
  float shown = 10.0f;
  for (const Step& st : steps) {
    s->DecreaseHealth(st.damage);
    shown -= st.damage;
    SCOPED_TRACE(shown);
    EXPECT_FLOAT_EQ(bar->currentHealth, shown);
    EXPECT_EQ(FillColor(s), st.red ? bar->targetColor : bar->originalColor);
  }
}

// The timing tells a blink that runs on from one that restarts. A blink takes 0.68 s, the second
// hit lands at 0.2 s and the last checks come at 0.7 s; a restarted blink would last until 0.88 s
// and still block at that moment.
TEST_F(VitalsTest, AHitBlinksTheVisiblePartsOnceAndASecondHitDoesNotRestartIt) {
  Stickman* s = MakeFighter(10.0f);
  const glm::vec4 own = BodyColor(s);
  s->GetDamage(1.0f, nullptr);
  EXPECT_TRUE(s->blockedBlinking);
  for (const Stickman::BlinkTarget& t : s->BlinkTargets())
    EXPECT_NE(t.renderer->node()->name(), "Ghost") << "a see-through part does not blink";
  RunSeconds(0.2f);
  EXPECT_NE(BodyColor(s), own);
  s->GetDamage(1.0f, nullptr);  // still blinking: health drops, the blink runs on
  EXPECT_FLOAT_EQ(s->health, 8.0f);
  RunSeconds(0.5f);  // 0.68 s in all: back to its colour
  EXPECT_FALSE(s->blockedBlinking);
  EXPECT_EQ(BodyColor(s), own);
}

TEST_F(VitalsTest, RegenerationCountsWholeUnitsFromTheHealthItStartsAt) {
  StickmanDefender* hero = MakeFighter<StickmanDefender>(5.0f, "Hero");
  hero->SendToPlayground();  // the hero regenerates in its frame tick once in play
  hero->regeneratesHealth = true;
  hero->regainHealthPeriod = 1.0f;
  hero->DecreaseHealth(2.5f);
  RunSeconds(1.05f);
  EXPECT_TRUE(hero->regainHealthSequenceActive);
  EXPECT_FLOAT_EQ(hero->health, 3.5f) << "the first unit comes at once";
  RunSeconds(1.0f);
  EXPECT_FALSE(hero->regainHealthSequenceActive);
  EXPECT_FLOAT_EQ(hero->health, 5.5f) << "three units from 2.5";
  EXPECT_FLOAT_EQ(hero->healthBarController->currentHealth, 5.0f) << "the bar shows it full";
}

// Health drops from 5 to 2, gains one unit, and the hit then takes it to 2.5. The last two checks,
// 0.9 s and 1.1 s after that hit, lie on either side of the 1 s period, which shows that the wait
// is counted from the latest hit and not from the first.
TEST_F(VitalsTest, AHitStopsRegenerationAfterTheUnitInProgress) {
  StickmanDefender* hero = MakeFighter<StickmanDefender>(5.0f, "Hero");
  hero->SendToPlayground();
  hero->regeneratesHealth = true;
  hero->regainHealthPeriod = 1.0f;
  hero->DecreaseHealth(3.0f);
  RunSeconds(1.15f);
  EXPECT_FLOAT_EQ(hero->health, 3.0f);
  hero->DecreaseHealth(0.5f);  // during the pause after the first unit
  RunSeconds(0.9f);
  EXPECT_FALSE(hero->regainHealthSequenceActive);
  EXPECT_FLOAT_EQ(hero->health, 2.5f) << "no unit after the hit until a further quiet period";
  RunSeconds(0.2f);
  EXPECT_TRUE(hero->regainHealthSequenceActive) << "a whole period after the hit it starts again";
}

// Gravity is off because no floor is here to hold the hero. A period of 0 lets regeneration start
// within two frames, long before the 0.68 s blink is over, so both are in progress when the node
// is destroyed.
TEST_F(VitalsTest, AFighterDestroyedMidBlinkKnockBackOrRegenerationLeavesNothingRunning) {
  StickmanDefender* hero = MakeFighter<StickmanDefender>(10.0f, "Hero");
  hero->node()->AddComponent<BoxCollider>();
  hero->node()->AddComponent<Rigidbody>()->SetUseGravity(false);
  hero->SendToPlayground();
  hero->regeneratesHealth = true;
  hero->regainHealthPeriod = 0.0f;
  Node* attacker = engine->CreateNode("Attacker");
  attacker->SetPosition({0, 0, -1});
  hero->GetDamage(1.0f, attacker);  // blink and knock-back start
  EXPECT_TRUE(hero->hurtSequence);
  EXPECT_TRUE(hero->blockedBlinking);
  RunFrames(2);
  EXPECT_TRUE(hero->regainHealthSequenceActive);
  Destroy(hero->node());
  // One second outlasts what was left of the blink, so a callback left behind would come due
  // within it.
  RunSeconds(1.0f);  // the sanitizers catch any callback that still reaches the fighter
  EXPECT_EQ(engine->FindObjectOfType<StickmanDefender>(true), nullptr);
}

// A strike takes 10000, so Tough with its 30000 needs three: one from the call itself and two from
// later frames. Late is registered after the call and no second call is made; it dies because the
// registry goes on striking whoever is in its list.
TEST_F(VitalsTest, KillAllStrikesTheLivingAndThoseWhoComeLater) {
  EnemyController* registry = engine->CreateNode("Enemies")->AddComponent<EnemyController>();
  registry->Awake();
  // Held as Refs because these fighters are destroyed while the test still looks at them.
  std::vector<Ref<Stickman>> first = {MakeFighter(3.0f, "A"), MakeFighter(30000.0f, "Tough")};
  for (auto& e : first) registry->RegisterEnemy(e);
  registry->RegisterEnemy(first[0]);
  EXPECT_EQ(registry->LivingEnemies().size(), 2u) << "registered once";
  registry->KillAllEnemies();
  EXPECT_TRUE(first[0]->isDead);
  EXPECT_FALSE(first[1]->isDead) << "10000 is not enough for it yet";
  Ref<Stickman> late = MakeFighter(3.0f, "Late");
  registry->RegisterEnemy(late);
  RunFrames(1);
  EXPECT_FALSE(late) << "killed the next frame";
  RunFrames(2);
  EXPECT_FALSE(first[1]) << "struck again every frame until the list is empty";
  EXPECT_TRUE(registry->LivingEnemies().empty());
}

class TargetTest : public CombatTest {
 protected:
  TargetController* MakeTarget(int hits) {
    Node* n = engine->CreateNode("Bullseye");
    n->SetLayer(Layers::IndexOf("Destroyable"));
    n->AddComponent<BoxCollider>();
    n->AddComponent<MeshRenderer>();
    auto* t = n->AddComponent<TargetController>();
    t->hitsToDestroy = hits;
    // Short enough for the last shot's flight and this wait to fit into the 0.3 s run after a
    // throw.
    t->waitTimeUntilDestroy = 0.1f;
    return t;
  }
  // A ball flying into the target from 1 unit in front.
  Node* Throw(const std::string& layer) {
    // From z = -1 at 10 units a second the ball needs at most 0.1 s to the target's centre, and
    // without gravity it flies straight. A stray ball and a shot differ in their layer alone.
    Node* ball = engine->CreateNode("Ball");
    ball->SetLayer(Layers::IndexOf(layer));
    ball->SetPosition({0, 0, -1});
    ball->AddComponent<SphereCollider>()->SetRadius(0.1f);
    auto* body = ball->AddComponent<Rigidbody>();
    body->SetUseGravity(false);
    body->SetVelocity({0, 0, 10});
    return ball;
  }
};

TEST_F(TargetTest, OnlyShotsCountAndTheLastHitTakesTheTargetAway) {
  TargetController* target = MakeTarget(2);
  int hits = 0;
  target->OnPlayerTargetHit.AddListener([&] { ++hits; });
  Ref<Node> stray = Throw("Default");
  RunSeconds(0.3f);
  EXPECT_EQ(hits, 0) << "a ball that is not a shot bounces off";
  EXPECT_TRUE(stray);
  // Cleared away so that it cannot get in the way of the shot, which starts from the same place.
  Destroy(stray.get());

  Ref<Node> shot = Throw("Projectile");
  RunSeconds(0.3f);
  EXPECT_EQ(hits, 1);
  EXPECT_FALSE(shot) << "the shot is used up";
  EXPECT_EQ(target->hitsToDestroy, 1);

  // Taken before the last throw, because the raw pointer dangles once the target has gone.
  Ref<TargetController> alive(target);
  Throw("Projectile");
  RunSeconds(0.3f);
  EXPECT_EQ(hits, 2);
  EXPECT_FALSE(alive) << "gone after its wait";
}

}  // namespace
}  // namespace ib::test
