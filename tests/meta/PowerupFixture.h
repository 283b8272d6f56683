#pragma once
// A small level for power-ups: a floor, the enemy registry, the character manager, the
// power-ups manager with the shipped bar, chip and icons, and the shipped hero standing in
// play at the origin (held in place), with the shipped templates to drop pickups from.

#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "combat/EnemyFixture.h"
#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/StickmanDefender.h"
#include "meta/Powerup.h"
#include "meta/PowerupsManager.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

namespace ib::test {

class PowerupFixture : public EngineTest {
 public:
  PowerupFixture() {
    MakeFightingFloor(*engine, 30.0f);

    registry = engine->CreateNode("EnemyController")->AddComponent<EnemyController>();
    characters = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    Node* canvas = engine->CreateNode("Canvas");
    canvas->AddComponent<Canvas>();
    canvas->AddComponent<RectTransform>();
    panel = engine->CreateNode("PowerupsPanel", canvas);
    panel->AddComponent<RectTransform>();

    manager = engine->CreateNode("PowerupsManager")->AddComponent<PowerupsManager>();
    manager->powerBarPrefab = {"PowerBar"};
    manager->powerupViewPrefab = {"PowerupView"};
    manager->powerupsPanel = panel;
    manager->barsSpacing = 0.13f;
    for (const char* icon : {"Velocity", "Force", "Triple_Shot", "Piercing", "Shield", "Fireballs", "Bouncing", "Size",
                             "Invisibility", "Magnet", "Health", "MoveAndShoot", "Default"})
      manager->powerupIcons.push_back({std::string("PowerIcon_") + icon});

    Node* h = engine->Templates().Instantiate("Hero_Classic", glm::vec3(0.0f), glm::quat(1, 0, 0, 0));
    hero = h->GetComponent<StickmanDefender>();
    hero->SendToPlayground();
    hero->rb->SetIsKinematic(true);
    hero->healthBarController->node()->SetActive(true);
    characters->currentGroundDefender = hero;
    RunFrames(2);
  }
  ~PowerupFixture() override {
    engine.reset();
    Layers::ResetToDefaults();
  }

  // A pickup of the shipped template Powerup_<kind> lying at a point (the hero's feet by default).
  Powerup* Drop(const std::string& kind, glm::vec3 at = glm::vec3(0.0f)) {
    Node* n = engine->Templates().Instantiate("Powerup_" + kind, at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(n, nullptr) << kind;
    return n ? n->GetComponent<Powerup>() : nullptr;
  }
  // The hero walks into a pickup of that kind; the pickup once taken (null if it was not).
  Powerup* Take(const std::string& kind) {
    Powerup* p = Drop(kind, hero->node()->Position());
    if (!p) return nullptr;
    Ref<Powerup> ref(p);
    RunUntil([&] { return !ref || ref->picked(); }, 1.0f);
    EXPECT_TRUE(ref && ref->picked()) << kind << " was not taken";
    return ref && ref->picked() ? ref.get() : nullptr;
  }
  // Runs until the condition holds or the time is up; whether it held.
  bool RunUntil(const std::function<bool()>& done, float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }
  // Runs until the power-up has ended (its time and a little more); whether it ended.
  bool RunOut(Powerup* p) {
    Ref<Powerup> ref(p);
    const float seconds = p ? p->duration - p->currentTime + 1.0f : 0.0f;
    return RunUntil([&] { return !ref || ref->stopped(); }, seconds);
  }
  std::size_t Running() const { return manager->activePowersList.size(); }
  Engine& world() { return *engine; }

  EnemyController* registry = nullptr;
  CharacterManager* characters = nullptr;
  PowerupsManager* manager = nullptr;
  StickmanDefender* hero = nullptr;
  Node* panel = nullptr;
};

}  // namespace ib::test
