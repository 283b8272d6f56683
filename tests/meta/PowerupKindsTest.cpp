// Every kind of power-up, taken by the shipped hero from its shipped pickup: what it changes
// while it runs, and that everything is back as it was once its time is up (the hero never
// stays fast, giant or invisible). Instant health is applied and gone at once.

#include <set>

#include <gtest/gtest.h>

#include "PowerupFixture.h"
#include "meta/PowerupFireballs.h"
#include "meta/PowerupMagnet.h"
#include "meta/PowerupShieldController.h"

namespace ib::test {
namespace {

// The class adds nothing to PowerupFixture; it gives the suite its name. The checks below are
// lambdas in a free function, so the fixture members they read (hero, characters, world()) must
// stay public.
class PowerupKinds : public PowerupFixture {};

// The kind doubles as part of a template name: "Speed" stands for the template "Powerup_Speed", so
// it must match the shipped name exactly.
struct KindCase {
  const char* kind;
  PowerupType type;
  // True when the hero shows the power-up's effect (and false once it is gone).
  std::function<bool(PowerupKinds&)> on;
};

int ActiveUnder(Node* root, auto pick) {
  int n = 0;
  for (Component* c : root->GetComponentsInChildren<Component>(false)) n += pick(c) ? 1 : 0;
  return n;
}

// Built on the first call and shared by the tests. It holds the eleven timed kinds; Health is
// absent because it has no running time, so the loop over this table would fail on it.
const std::vector<KindCase>& Cases() {
  static const std::vector<KindCase> cases = {
      {"Speed", PowerupType::VELOCITY, [](PowerupKinds& t) { return t.characters->speedMultiplier > 1.5f; }},
      {"Force", PowerupType::FORCE, [](PowerupKinds& t) { return t.hero->forceMultiplier > 1.5f; }},
      {"TripleShot", PowerupType::TRIPLE_SHOT,
       [](PowerupKinds& t) { return t.hero->multishootNShots == 2 && !t.hero->bulletParticles.empty(); }},
      {"Piercing", PowerupType::PIERCING_PROJECTILE, [](PowerupKinds& t) { return t.hero->piercingShots > 0; }},
      {"Shield", PowerupType::SHIELD,
       [](PowerupKinds& t) {
         // The flag alone is not enough: a shield controller must also be found below the hero.
         return t.hero->isInvulnerable && t.hero->node()->GetComponentInChildren<PowerupShieldController>(false);
       }},
      {"Fireballs", PowerupType::FIREBALLS,
       [](PowerupKinds& t) {
         // Exactly three fireballs count as the effect. They are looked for in the whole world,
         // not only under the hero.
         return t.world().FindObjectsOfType<FireballController>(false).size() == 3;
       }},
      {"Bouncing", PowerupType::BOUNCING_PROJECTILE, [](PowerupKinds& t) { return t.hero->shotBounces > 0; }},
      {"Size", PowerupType::SIZE,
       [](PowerupKinds& t) {
         // All three signs must hold together. The scale needs frames to pass 1.5, so a check
         // straight after the pickup could come too early.
         return t.hero->currentSizeIncrement > 0.0f && t.hero->destroyEnemyOnTouch() &&
                t.hero->node()->LocalScale().x > 1.5f;
       }},
      {"Invisibility", PowerupType::INVISIBILITY, [](PowerupKinds& t) { return t.hero->isInvisible; }},
      {"Magnet", PowerupType::MAGNET,
       [](PowerupKinds& t) {
         // The null test comes first because the check also runs before a pickup, when no magnet
         // need exist; that has to read as "off".
         auto* m = t.world().FindObjectOfType<PowerupMagnet>(false);
         return m && m->isActive && m->magnetTrigger->activeInHierarchy();
       }},
      {"MoveAndShoot", PowerupType::MOVE_AND_SHOOT,
       [](PowerupKinds& t) { return t.hero->canMoveAndShoot && !t.hero->bulletParticles.empty(); }},
  };
  return cases;
}

// All kinds run one after another on the same hero, so something left behind by one kind also
// shows up in the "before" check or the final checks of a later one. An ASSERT that fails ends the
// whole test, including the kinds still to come.
TEST_F(PowerupKinds, EachTimedKindChangesTheHeroWhileItRunsAndNotAfter) {
  for (const KindCase& c : Cases()) {
    SCOPED_TRACE(c.kind);
    // Read anew for each kind, before the pickup is taken, so the last comparison is with the size
    // the hero had just then.
    const glm::vec3 scale = hero->node()->LocalScale();
    EXPECT_FALSE(c.on(*this)) << "before";
    Powerup* p = Take(c.kind);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->powerType, c.type);
    EXPECT_GT(p->duration, 0.0f);
    RunFrames(50);  // a giant has grown by now
    EXPECT_TRUE(c.on(*this)) << "while it runs";
    // These two stop the test on failure, because the line after them reads the first entry of the
    // list.
    ASSERT_EQ(Running(), 1u);
    ASSERT_EQ(manager->activePowerBars.size(), 1u) << "a timed power-up has a bar";
    EXPECT_EQ(manager->activePowersList[0].icon.name, PowerupsManager::TypeToImageName(c.type));
    ASSERT_TRUE(RunOut(p));
    RunFrames(50);  // a giant has shrunk by now
    EXPECT_FALSE(c.on(*this)) << "after its time";
    EXPECT_EQ(Running(), 0u);
    EXPECT_TRUE(manager->activePowerBars.empty());
    // A pickup whose time is up is switched off but still exists, which is why p can be read here.
    EXPECT_FALSE(p->node()->activeSelf());
    // The size may differ by a rounding error after growing and shrinking, but the speed
    // multiplier must be exactly 1 again.
    EXPECT_NEAR(glm::distance(hero->node()->LocalScale(), scale), 0.0f, 1e-4f);
    EXPECT_EQ(characters->speedMultiplier, 1.0f);
    EXPECT_FALSE(hero->isInvulnerable);
  }
}

TEST_F(PowerupKinds, HealthIsInstantWithoutBarOrEntry) {
  // From 3 the hero must reach 8, so the pickup adds 5. No frame is run between taking it and the
  // checks.
  hero->health = 3.0f;
  Powerup* p = Take("Health");
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->duration, 0.0f);
  EXPECT_FLOAT_EQ(hero->health, 8.0f);
  EXPECT_FALSE(p->node()->activeSelf()) << "gone at once";
  EXPECT_EQ(Running(), 0u);
  EXPECT_TRUE(manager->activePowerBars.empty());
}

TEST_F(PowerupKinds, EveryTypeHasItsOwnIconAndEveryShippedPickupItsType) {
  std::set<std::string> names;
  // The values 0 to 11 are the twelve types. A set drops duplicates, so a size of 12 below proves
  // that no two types share an icon name.
  for (int t = 0; t <= 11; ++t) {
    const std::string name = PowerupsManager::TypeToImageName(static_cast<PowerupType>(t));
    EXPECT_TRUE(engine->Templates().Has(name)) << name;
    names.insert(name);
  }
  EXPECT_EQ(names.size(), 12u);
  // A value outside the enum, such as 42, must still give a usable icon name, and that template
  // must exist too.
  EXPECT_EQ(PowerupsManager::TypeToImageName(static_cast<PowerupType>(42)), "PowerIcon_Default");
  EXPECT_TRUE(engine->Templates().Has("PowerIcon_Default"));
  int pickups = 0;
  // Counts the rows whose template is shipped: eleven here and Health added below make twelve, one
  // for each type.
  for (const KindCase& c : Cases()) pickups += engine->Templates().Has(std::string("Powerup_") + c.kind) ? 1 : 0;
  EXPECT_EQ(pickups + (engine->Templates().Has("Powerup_Health") ? 1 : 0), 12);
}

TEST_F(PowerupKinds, ThePickupIgnoresAnythingButTheHeroInPlay) {
  Powerup* p = Drop("Speed", {5.0f, 0.0f, 5.0f});
  Node* rock = engine->CreateNode("Rock");
  // The rock has the same x and z as the pickup and sits half a unit up. With gravity off it does
  // not fall away during the ten frames, so it is its not being the hero that must keep the pickup
  // unpicked.
  rock->SetPosition({5.0f, 0.5f, 5.0f});
  rock->AddComponent<BoxCollider>()->SetSize(glm::vec3(0.5f));
  rock->AddComponent<Rigidbody>()->SetUseGravity(false);
  RunFrames(10);
  EXPECT_FALSE(p->picked());
  EXPECT_EQ(characters->speedMultiplier, 1.0f);
}

}  // namespace
}  // namespace ib::test
