// The shipped volcano and its burning rock, as the layouts place them: every volcano of every
// listed layout drops its rocks on the scorch mark laid out for it, where a rock costs the hero
// two health; a hero a few steps from the mark is not touched, and nothing flies before play.

#include <gtest/gtest.h>

#include "EnemyFixture.h"
#include "combat/ShootingVulcano.h"
#include "flow/GameManager.h"
#include "flow/LevelList.h"

namespace ib::test {
namespace {

class VulcanoContentTest : public EnemyFixture {
 protected:
  VulcanoContentTest() {
    engine->Templates().AddFolder(Application::contentPath + "/levels");
    hero->health = hero->maxHealth = 10.0f;
    // A level controller with no layout of its own: only its state matters to a volcano.
    Node* gmNode = engine->CreateNode("GameManager");
    gmNode->SetActive(false);
    gm = gmNode->AddComponent<GameManager>();
    gm->levelList.clear();
    gmNode->SetActive(true);
  }

  // One volcano of a layout, with where it stands and where its scorch mark lies.
  struct Placed {
    std::string where;
    glm::vec3 at{0.0f};
    glm::vec3 mark{0.0f};
    glm::vec3 force{0.0f};
    float delay = 0.0f;
    float frequency = 3.0f;
  };
  std::vector<Placed> ShippedVulcanoes() {
    std::vector<Placed> found;
    for (const TemplateRef& ref : LevelList::Read(LevelList::DefaultFile())) {
      const Node* layout = engine->Templates().Get(ref.name);
      if (!layout) continue;
      for (const ShootingVulcano* v : layout->GetComponentsInChildren<ShootingVulcano>(true)) {
        Placed p;
        p.where = ref.name + "/" + v->node()->name();
        p.at = v->node()->Position();
        p.force = v->shootForce;
        p.delay = v->initialDelay;
        p.frequency = v->shootFrequency;
        // Vulcano3 goes with Scorch3.
        const std::string scorch = "Scenery/Scorch" + v->node()->name().substr(std::string("Vulcano").size());
        const Node* mark = layout->Find(scorch);
        EXPECT_NE(mark, nullptr) << p.where << " has no " << scorch;
        if (mark) p.mark = mark->Position();
        found.push_back(p);
      }
    }
    return found;
  }

  // The volcano copied onto the test floor with the hero at `offset` from its mark (the floor
  // lies around the origin, so the pair is moved there keeping their layout).
  ShootingVulcano* PlaceWithHero(const Placed& p, glm::vec3 offset) {
    const glm::vec3 shift(0.0f, 0.0f, -p.mark.z);
    Node* n = engine->Templates().Instantiate("Vulcano", p.at + shift, glm::quat(1, 0, 0, 0));
    auto* v = n ? n->GetComponent<ShootingVulcano>() : nullptr;
    if (!v) return nullptr;
    v->shootForce = p.force;
    v->initialDelay = p.delay;
    v->shootFrequency = p.frequency;
    v->shootCount = -p.delay;
    hero->node()->SetPosition(glm::vec3(p.mark.x, 0.0f, 0.0f) + offset);
    hero->health = hero->maxHealth;
    return v;
  }

  GameManager* gm = nullptr;
};

TEST_F(VulcanoContentTest, EveryShippedVulcanoHurtsTheHeroOnItsScorchMarkAndNoOneBesideIt) {
  const std::vector<Placed> vulcanoes = ShippedVulcanoes();
  ASSERT_FALSE(vulcanoes.empty()) << "a shipped layout with a volcano";
  for (const Placed& p : vulcanoes) {
    SCOPED_TRACE(p.where);
    const float firstShot = p.delay + p.frequency;
    // On the mark: the first rock lands on the hero, two health at once.
    gm->SetState(GameState::Playing);
    ShootingVulcano* v = PlaceWithHero(p, glm::vec3(0.0f));
    ASSERT_NE(v, nullptr);
    EXPECT_TRUE(RunUntil([&] { return hero->health < hero->maxHealth; }, firstShot + 2.5f))
        << "no rock reached the hero on the mark";
    RunSeconds(0.2f);
    EXPECT_FLOAT_EQ(hero->maxHealth - hero->health, 2.0f);
    Destroy(v->node());
    // Three steps to the side (across the rock's flight) the hero is safe from two rocks.
    const glm::vec2 across = glm::normalize(glm::vec2(-p.force.z, p.force.x) + glm::vec2(0.0f, 1e-4f));
    v = PlaceWithHero(p, glm::vec3(across.x, 0.0f, across.y) * 3.0f);
    ASSERT_NE(v, nullptr);
    RunSeconds(firstShot + p.frequency + 2.0f);
    EXPECT_FLOAT_EQ(hero->health, hero->maxHealth) << "a rock hurt the hero three steps from the mark";
    Destroy(v->node());
    RunFrames(1);
  }
}

TEST_F(VulcanoContentTest, ARockFliesOnlyWhileALevelIsPlayedAndBreaksOnTheGround) {
  const std::vector<Placed> vulcanoes = ShippedVulcanoes();
  ASSERT_FALSE(vulcanoes.empty());
  const Placed& p = vulcanoes.front();
  gm->SetState(GameState::Menu);
  ShootingVulcano* v = PlaceWithHero(p, glm::vec3(0.0f));
  ASSERT_NE(v, nullptr);
  auto rocks = [&] {
    int n = 0;
    for (auto& r : engine->Roots()) n += r->name() == "Vulcano_Rock" && !r->IsDestroyed();
    return n;
  };
  RunSeconds(p.delay + p.frequency + 1.0f);
  EXPECT_EQ(rocks(), 0) << "no rock before the hero is sent";
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth);
  // With the hero away, the rock comes down on the bare floor and breaks there at once.
  hero->node()->SetPosition({0.0f, 0.0f, 8.0f});
  gm->SetState(GameState::Playing);
  ASSERT_TRUE(RunUntil([&] { return rocks() == 1; }, p.delay + p.frequency + 1.0f));
  EXPECT_TRUE(RunUntil([&] { return rocks() == 0; }, 1.9f)) << "the rock should break where it lands, before its two seconds";
  EXPECT_FLOAT_EQ(hero->health, hero->maxHealth);
}

}  // namespace
}  // namespace ib::test
