// The shipped weapons: a ready-made template for every weapon of the shop, each with a grip, an
// in-game placement and a fighting behaviour, drawn on screen; the guns' bullets; the hero's
// ink ball; and a button in the weapon strip for each weapon.

#include <functional>
#include <set>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "combat/BulletController.h"
#include "combat/FiringWeapon.h"
#include "combat/RadialExplosion.h"
#include "combat/ThrowableWeapon.h"
#include "combat/WeaponBullet.h"
#include "persistence/ItemNames.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/render/Material.h"
#include "platform/render/RenderFixture.h"

namespace ib::test {
namespace {

// Walks the shop's weapon list and checks that the shipped templates, bullets and scene buttons
// cover it. SetUp loads materials, layer names and templates into a rendering engine, and the
// tests then read templates directly or draw a copy and count the pixels that differ from the
// background. The layer names are shared by the whole process, so TearDown puts the defaults back
// for the tests that follow.
class WeaponContent : public RenderTest {
 protected:
  // The base class comes first because it creates the engine. The layers are named before the
  // templates load, so layer names in the templates mean the same as those the tests look up.
  void SetUp() override {
    RenderTest::SetUp();
    MaterialLibrary::LoadFile(Application::contentPath + "/materials.json");
    CollisionMatrix layers;  // names the game's layers
    layers.Load(Application::contentPath + "/physics.json");
    engine->Templates().AddFolder(Application::contentPath + "/templates");
  }
  void TearDown() override { Layers::ResetToDefaults(); }
  // Pixels of the frame that are not the background.
  int DrawnPixels(const Picture& img) const {
    int n = 0;
    for (int y = 0; y < img.height; ++y) {
      // The small tolerance keeps rounding in the stored colours from counting as drawing.
      for (int x = 0; x < img.width; ++x) n += Near(img.At(x, y), kBackground, 0.02f) ? 0 : 1;
    }
    return n;
  }
  // Serves both as the camera's clear colour and as the reference for counting, so the two cannot
  // drift apart.
  static constexpr glm::vec4 kBackground{0.2f, 0.3f, 0.4f, 1.0f};
};

TEST_F(WeaponContent, EveryShopWeaponHasATemplateWithAGripAPlacementAndABehaviour) {
  MakeCamera(kBackground);
  for (const char* item : items::kWeapons) {
    SCOPED_TRACE(item);
    const Node* t = engine->Templates().Get(item);
    ASSERT_NE(t, nullptr);
    auto* weapon = t->GetComponent<Weapon>();
    ASSERT_NE(weapon, nullptr);
    ASSERT_TRUE(weapon->handler);
    // The grip must lie inside the template's own tree, otherwise a copy of the weapon would not
    // bring it along.
    EXPECT_TRUE(weapon->handler->IsChildOf(t)) << "the grip is part of the model";
    EXPECT_GT(weapon->scaleIngame.x, 0.0f);
    EXPECT_EQ(weapon->scaleIngame.x, weapon->scaleIngame.y);
    EXPECT_EQ(t->layer(), Layers::IndexOf("Projectile"));

    auto* gun = dynamic_cast<FiringWeapon*>(weapon);
    auto* throwable = dynamic_cast<ThrowableWeapon*>(weapon);
    // The else branch below uses throwable without a check, which holds because a weapon that is
    // neither kind ends the test here.
    ASSERT_TRUE(gun || throwable) << "a gun or a throwable";
    if (gun) {
      const Node* bullet = gun->BulletTemplate();
      ASSERT_NE(bullet, nullptr);
      EXPECT_NE(bullet->GetComponent<WeaponBullet>(), nullptr);
      // The search goes below the root, so the shape may sit on a child of the bullet.
      EXPECT_NE(bullet->GetComponentInChildren<Collider>(true), nullptr);
      EXPECT_EQ(bullet->layer(), Layers::IndexOf("Projectile"));
    } else {
      EXPECT_NE(t->GetComponentInChildren<Collider>(true), nullptr) << "a thrown copy needs a shape to hit with";
      // A throwable may go without an impact effect, but one that names it must name a template
      // that exists.
      if (!throwable->onImpactParticles.empty()) {
        EXPECT_TRUE(engine->Templates().Has(throwable->onImpactParticles.name));
      }
    }

    // Placed where the weapon phase shows it, a little in front of the camera, it draws.
    Node* shown = engine->Templates().Instantiate(item, {0, 0, 1.2f}, t->LocalRotation());
    const int pixels = DrawnPixels(Frame());
    // More than half a percent of the frame must differ from the background; a frame of 400 by 200
    // pixels, for example, would need over 400.
    EXPECT_GT(pixels, width * height / 200) << "it draws something";
    Destroy(shown);
    // The shown copy has to be gone before the next weapon is drawn, or its pixels would count for
    // that one too.
    RunFrames(1);
  }
  EXPECT_TRUE(engine->Templates().Problems().empty()) << engine->Templates().Problems().front();
}

TEST_F(WeaponContent, TheWeaponsFightInDifferentWays) {
  std::set<std::string> kinds;
  for (const char* item : items::kWeapons) {
    const Node* t = engine->Templates().Get(item);
    ASSERT_NE(t, nullptr) << item;
    auto* throwable = t->GetComponent<ThrowableWeapon>();
    // The first match decides the kind, so a gun is never looked at as a throwable, and a piercing
    // weapon that also splits counts as piercing.
    if (auto* gun = t->GetComponent<FiringWeapon>()) {
      const Node* b = gun->BulletTemplate();
      // A gun explodes if its bullet carries the blast at any depth; a gun without a bullet counts
      // as a plain one.
      kinds.insert(b && b->GetComponentInChildren<RadialExplosion>(true) ? "exploding gun" : "gun");
    } else if (throwable && throwable->isPiercingProjectile) {
      kinds.insert("piercing");
    } else if (throwable && throwable->splitInMultipleShoots) {
      kinds.insert("splitting");
    } else if (throwable) {
      // A throwable explodes through its impact effect, which must carry the blast on its root. If
      // no effect is found the weapon is a plain throw.
      const Node* fx = engine->Templates().Get(throwable->onImpactParticles.name);
      kinds.insert(fx && fx->GetComponent<RadialExplosion>() ? "exploding throw" : "throw");
    }
  }
  // Each kind must occur at least once, so changing the last weapon of a kind into another makes
  // this fail.
  for (const char* k : {"gun", "exploding gun", "piercing", "splitting", "exploding throw", "throw"}) {
    EXPECT_TRUE(kinds.count(k)) << k;
  }
}

TEST_F(WeaponContent, TheHerosInkBallAndTheEnemyBulletAreWhatTheirUsersExpect) {
  const Node* ball = engine->Templates().Get("Throwable_InkBall");
  ASSERT_NE(ball, nullptr);
  EXPECT_NE(ball->GetComponent<Projectile>(), nullptr);
  EXPECT_NE(ball->GetComponentInChildren<Collider>(true), nullptr);
  const Node* bullet = engine->Templates().Get("Bullet_Enemy");
  ASSERT_NE(bullet, nullptr);
  EXPECT_NE(bullet->GetComponent<BulletController>(), nullptr);
  EXPECT_EQ(bullet->GetComponent<Projectile>(), nullptr) << "enemy bullets are no hero shots";
  EXPECT_EQ(bullet->layer(), Layers::IndexOf("EnemyBullet"));
}

TEST_F(WeaponContent, TheWeaponStripHasAButtonForEveryWeapon) {
  nlohmann::json scene;
  std::string error;
  ASSERT_TRUE(ReadJsonFile(Application::contentPath + "/scenes/game.json", scene, error)) << error;
  // A multiset keeps repeats, so a weapon with two buttons fails the comparison just as a missing
  // one does, while the order of the buttons is free.
  std::multiset<std::string> chosen;
  // The function calls itself for the children, which needs a named std::function; it captures by
  // reference and is used only inside this test.
  std::function<void(const nlohmann::json&)> walk = [&](const nlohmann::json& n) {
    for (auto& c : n.value("components", nlohmann::json::array())) {
      // Other components on the node are passed over, but its children are still visited after the
      // loop.
      if (c.value("type", "") != "WeaponButton") continue;
      chosen.insert(c.value("weaponPrefab", ""));
      EXPECT_EQ(c.value("itemName", ""), c.value("weaponPrefab", "")) << "a weapon is sold under its template's name";
    }
    for (auto& ch : n.value("children", nlohmann::json::array())) walk(ch);
  };
  for (auto& n : scene["nodes"]) walk(n);
  EXPECT_EQ(chosen, std::multiset<std::string>(items::kWeapons.begin(), items::kWeapons.end()));
}

}  // namespace
}  // namespace ib::test
