// The fight's other moving parts: the volcano that spits only while a level is played, the
// boxer's glove, the blast, the particle trail, the weapon pick-up and the enemy's aimed gun.

#include <gtest/gtest.h>

#include "combat/BoxingGloveController.h"
#include "combat/BulletController.h"
#include "combat/CharacterManager.h"
#include "combat/ParticleTrail.h"
#include "combat/RadialExplosion.h"
#include "combat/ShootingVulcano.h"
#include "combat/ShootingWeapon.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "combat/WeaponCollect.h"
#include "flow/GameManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/PhysicsFixture.h"
#include "platform/tween/TweenSystem.h"

namespace ib::test {
namespace {

// Runs the fight's behaviours in an engine with physics and tweens but no gravity, and checks what
// they leave in the scene. The constructor registers the templates that the volcano, the trail and
// the gun later spawn by name, so a test sets the name and lets time pass. Helpers build the hero,
// the enemies and the character manager from plain boxes. Some tests call the collision or trigger
// callbacks directly instead of waiting for a contact; others advance the clock and count nodes or
// bullets. Time has to run after a Destroy before the scene is looked at again.
class BehaviourTest : public PhysicsTest {
 protected:
  BehaviourTest() {
    // Without gravity the shoved hero keeps its height once its body stops being kinematic, and
    // the aimed shot flies level.
    Physics::gravity = glm::vec3(0.0f);
    engine->AddSystem(std::make_unique<TweenSystem>());
    // What the behaviours spawn: a bare rock with a body, a drop of the trail, an enemy bullet.
    for (const char* name : {"Rock", "Drop", "EnemyShot"}) {
      auto t = std::make_unique<Node>(name);
      // The drop gets neither collider nor body, so the trail's copies cannot touch anything.
      if (std::string(name) != "Drop") {
        t->AddComponent<SphereCollider>()->SetRadius(0.1f);
        t->AddComponent<Rigidbody>()->SetUseGravity(false);
        t->SetLayer(Layer("EnemyBullet"));
      }
      if (std::string(name) == "EnemyShot") t->AddComponent<BulletController>();
      engine->Templates().Add(name, std::move(t));
    }
  }
  // The body starts kinematic so that physics does not push the hero about; the glove test relies
  // on this to see the body become dynamic.
  StickmanDefender* Hero(glm::vec3 at) {
    Node* n = Box("Hero", at, glm::vec3(0.5f, 1, 0.5f));
    n->SetLayer(Layer("MainCharacter"));
    n->GetComponent<Rigidbody>()->SetIsKinematic(true);
    return n->AddComponent<StickmanDefender>();
  }
  // Takes a hero that is already built, so Hero comes first. The glove's freeze shows in the
  // returned manager's characterCanMove.
  CharacterManager* Characters(StickmanDefender* hero) {
    auto* cm = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    cm->currentGroundDefender = hero;
    return cm;
  }
  Stickman* Enemy(const std::string& name, glm::vec3 at) {
    Node* n = Box(name, at, glm::vec3(0.6f, 1, 0.6f));
    n->SetLayer(Layer("Enemy"));
    n->GetComponent<Rigidbody>()->SetIsKinematic(true);
    return n->AddComponent<Stickman>();
  }
  // Looks at root nodes alone and compares names exactly, so a copy hung under another node is not
  // counted. Nodes that are destroyed but still listed are left out.
  int Count(const std::string& name) const {
    int n = 0;
    for (auto& r : engine->Roots()) n += r->name() == name && !r->IsDestroyed();
    return n;
  }
};

TEST_F(BehaviourTest, TheVolcanoSpitsOnlyWhileALevelIsPlayedAndKeepsItsCount) {
  // A level controller with no layouts to place: only its state matters here.
  Node* gmNode = engine->CreateNode("GameManager");
  // The node is inactive while the component is added, so the level list can be emptied before the
  // manager becomes active.
  gmNode->SetActive(false);
  auto* gm = gmNode->AddComponent<GameManager>();
  gm->levelList.clear();
  gmNode->SetActive(true);
  gm->SetState(GameState::Menu);
  Node* mouth = engine->CreateNode("Mouth");
  mouth->SetPosition({0, 1, 0});
  auto* v = engine->CreateNode("Volcano")->AddComponent<ShootingVulcano>();
  v->projectilePrefab = {"Rock"};
  v->shootPoint = mouth;
  v->initialDelay = 1.0f;
  // Awake is called by hand once initialDelay is set, because the starting count is taken from it:
  // a delay of 1 gives a count of -1.
  v->Awake();
  EXPECT_FLOAT_EQ(v->shootCount, -1.0f);
  RunSeconds(5.0f);
  EXPECT_EQ(Count("Rock"), 0) << "no rocks in the menu";
  gm->SetState(GameState::Playing);
  RunSeconds(3.5f);
  EXPECT_EQ(Count("Rock"), 0) << "the first rock comes initialDelay + shootFrequency in";
  gm->SetState(GameState::Results);
  RunSeconds(2.0f);
  gm->SetState(GameState::Playing);
  // Played time now goes from 3.5 s to 4.5 s, and the first rock falls due in between. Had the
  // results restarted the count at -1, this second would only bring it to 0 and no rock would
  // come.
  RunSeconds(1.0f);
  EXPECT_EQ(Count("Rock"), 1) << "the count went on where the results stopped it " << v->shootCount << " " << (GameManager::get() == gm) << " " << int(gm->currentState);
  // The rock appeared at some moment of the last second, so after 2.2 s more it is past its two
  // seconds whatever that moment was, and the next rock is not yet due.
  RunSeconds(2.2f);
  EXPECT_EQ(Count("Rock"), 0) << "a rock lives two seconds";
}

TEST_F(BehaviourTest, AGlovePunchShovesTheHeroThreeUnitsAndFreezesItForASecond) {
  // The second pass destroys the boxer, and the glove under it, right after the hit. The shove and
  // the end of the freeze must still arrive although the component that started them is gone.
  for (bool boxerKnockedOut : {false, true}) {
    SCOPED_TRACE(boxerKnockedOut ? "boxer gone at once" : "boxer stays");
    StickmanDefender* hero = Hero({1, 0, 0});
    CharacterManager* cm = Characters(hero);
    Stickman* boxer = Enemy("Boxer", {-1, 0, 0});
    // The glove has to hang under the boxer before its component is added, because parentEnemy is
    // expected to be set as soon as AddComponent returns.
    Node* glove = engine->CreateNode("Glove", boxer->node());
    auto* g = glove->AddComponent<BoxingGloveController>();
    EXPECT_EQ(g->parentEnemy.get(), boxer);
    Collision punch;
    punch.node = hero->node();
    g->OnCollisionEnter(punch);
    EXPECT_FALSE(cm->characterCanMove);
    if (boxerKnockedOut) Destroy(boxer->node());
    Steps(2);
    // The hero is pushed away from the boxer at x = -1, so from x = 1 it ends at 1 + 3 = 4.
    EXPECT_NEAR(hero->node()->Position().x, 4.0f, 1e-3f);
    EXPECT_NEAR(hero->node()->Position().y, 0.0f, 1e-3f);
    EXPECT_FALSE(hero->GetComponent<Rigidbody>()->isKinematic());
    // The checks at about 0.9 s and 1.1 s bracket the one-second freeze.
    RunSeconds(0.9f);
    EXPECT_FALSE(cm->characterCanMove);
    RunSeconds(0.2f);
    EXPECT_TRUE(cm->characterCanMove);
    Destroy(hero->node());
    Destroy(cm->node());
    if (!boxerKnockedOut) Destroy(boxer->node());
    // Both passes share one engine, so the old actors have to be gone before the next pass builds
    // its own.
    RunFrames(1);
  }
}

TEST_F(BehaviourTest, TheBlastHurtsEveryEnemyShapeItReachesByThree) {
  Stickman* big = Enemy("Big", {0, 0, 0});
  Node* arm = engine->CreateNode("Arm", big->node());
  // The arm has a collider but no Stickman, so its hit must reach the enemy it hangs on: 3 for the
  // body and 3 for the arm make the 6 expected below.
  arm->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.2f));
  StickmanDefender* hero = Hero({5, 0, 0});
  auto* blast = engine->CreateNode("Blast")->AddComponent<RadialExplosion>();
  blast->OnTriggerEnter(big->GetComponent<Collider>());
  blast->OnTriggerEnter(arm->GetComponent<Collider>());
  blast->OnTriggerEnter(hero->GetComponent<Collider>());
  EXPECT_FLOAT_EQ(big->maxHealth - big->health, 6.0f);
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth) << "the hero's own blast never hurts it";
}

TEST_F(BehaviourTest, ATrailDropsTenCopiesInASecond) {
  auto* trail = engine->CreateNode("Comet")->AddComponent<ParticleTrail>();
  trail->particlePrefab = {"Drop"};
  trail->SetParticleTrail();
  // Running for twice the trail's second would reveal an eleventh copy if the dropping did not
  // stop.
  RunSeconds(2.0f);
  EXPECT_EQ(Count("Drop"), 10);
}

TEST_F(BehaviourTest, ThePickUpGivesTheHeroANewThrowableAndGoes) {
  auto axe = std::make_unique<Node>("Throwable_Axe");
  engine->Templates().Add("Throwable_Axe", std::move(axe));
  StickmanDefender* hero = Hero({0, 0, 0});
  Stickman* enemy = Enemy("E", {3, 0, 0});
  Node* pickup = engine->CreateNode("PickUp");
  auto* collect = pickup->AddComponent<WeaponCollect>();
  collect->weaponType = {"Throwable_Axe"};
  Ref<Node> alive = pickup;
  collect->OnTriggerEnter(enemy->GetComponent<Collider>());
  EXPECT_FALSE(hero->currentProjectile);
  // A pick-up wrongly taken by the enemy would need this frame to vanish, so the check waits for
  // it.
  RunFrames(1);
  ASSERT_TRUE(alive) << "only the hero takes it";
  collect->OnTriggerEnter(hero->GetComponent<Collider>());
  // The pointers are compared: the hero holds the template itself, not a copy of it.
  EXPECT_EQ(hero->currentProjectile.get(), engine->Templates().Get("Throwable_Axe"));
  RunFrames(1);
  EXPECT_FALSE(alive);
}

TEST_F(BehaviourTest, AnAimedGunFiresAtTheHeroThenRests) {
  StickmanDefender* hero = Hero({0, 0, 4});
  Characters(hero);
  Stickman* shooter = Enemy("Shooter", {0, 0, 0});
  Node* gunNode = engine->CreateNode("Gun", shooter->node());
  // The gun sits 0.6 in front of the shooter, leaving 3.4 units to the hero at z = 4, well inside
  // the radius of 6. At 2 units a second the shot needs at most about 1.7 s, so the two seconds
  // run after it is fired let it land.
  gunNode->SetLocalPosition({0, 0, 0.6f});
  auto* gun = gunNode->AddComponent<ShootingWeapon>();
  gun->projectile = {"EnemyShot"};
  gun->detectionRadius = 6.0f;
  gun->shootingCooldown = 2.0f;
  gun->impulseForce = 2.0f;
  RunSeconds(1.25f);  // at most the random wait and the 0.7 s of loading
  std::vector<BulletController*> shots = engine->FindObjectsOfType<BulletController>();
  // Asserted, because the lines below index the first shot. The template's own BulletController is
  // not part of the result.
  ASSERT_EQ(shots.size(), 1u);
  EXPECT_EQ(shots[0]->stickmanEnemy.get(), shooter);
  EXPECT_NEAR(shots[0]->GetComponent<Rigidbody>()->velocity().z, 2.0f, 0.05f) << "it flies at the hero";
  RunSeconds(2.0f);
  EXPECT_FLOAT_EQ(hero->maxHealth - hero->health, 1.0f);
  EXPECT_TRUE(engine->FindObjectsOfType<BulletController>().empty()) << "resting for its cooldown";
}

TEST_F(BehaviourTest, AGunWhoseHeroVanishesDuringItsWaitStaysQuiet) {
  StickmanDefender* hero = Hero({0, 0, 4});
  Characters(hero);
  Stickman* shooter = Enemy("Shooter", {0, 0, 0});
  auto* gun = engine->CreateNode("Gun", shooter->node())->AddComponent<ShootingWeapon>();
  gun->projectile = {"EnemyShot"};
  // Half a second of waiting leaves room to destroy the hero after one frame, before the gun can
  // fire.
  gun->randomDelay = 0.5f;
  RunFrames(1);
  // False here means that the gun has noticed the hero and begun its wait, not that it was
  // switched off from the start.
  EXPECT_FALSE(gun->shootingEnabled) << "the hero came within reach";
  Destroy(hero->node());
  RunSeconds(3.0f);
  EXPECT_TRUE(engine->FindObjectsOfType<BulletController>().empty());
  EXPECT_FALSE(gun->shootingEnabled);
}

}  // namespace
}  // namespace ib::test
