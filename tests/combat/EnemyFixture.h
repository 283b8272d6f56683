#pragma once
// A small level for enemies: a walkable floor with its navigation surface baked, the enemy
// registry, the character manager and a stand-in hero (a box on the hero's layer that
// nothing pushes, tough enough to outlast any test), and the shipped templates to make
// enemies from.

#include <string>

#include <gtest/gtest.h>

#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemy.h"
#include "platform/core/Application.h"
#include "platform/core/Layers.h"
#include "platform/core/Plugins.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CollisionMatrix.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"

namespace ib::test {

// The game's plug-ins, materials, layers and templates in the engine, and a "Level" with a
// square walkable floor of the given side at the origin, its navigation surface baked.
inline Node* MakeFightingFloor(Engine& engine, float side) {
  RunOptions options;
  options.noRender = true;
  InstallPlugins(engine, options);
  MaterialLibrary::LoadFile(Application::contentPath + "/materials.json");
  CollisionMatrix layers;
  layers.Load(Application::contentPath + "/physics.json");
  engine.Templates().AddFolder(Application::contentPath + "/templates");

  Node* level = engine.CreateNode("Level");
  Node* floor = engine.CreateNode("Floor", level);
  floor->SetPosition({0.0f, -0.5f, 0.0f});
  floor->AddComponent<BoxCollider>()->SetSize({side, 1.0f, side});
  floor->AddComponent<NavWalkable>();
  EXPECT_TRUE(level->AddComponent<NavMeshSurface>()->Bake());
  return level;
}

class EnemyFixture : public EngineTest {
 protected:
  EnemyFixture() {
    MakeFightingFloor(*engine, 20.0f);

    registry = engine->CreateNode("EnemyController")->AddComponent<EnemyController>();
    manager = engine->CreateNode("CharacterManager")->AddComponent<CharacterManager>();
    Node* h = engine->CreateNode("Hero");
    h->SetLayer(Layers::IndexOf("MainCharacter"));
    hero = h->AddComponent<StickmanDefender>();
    hero->health = hero->maxHealth = 100.0f;
    h->AddComponent<BoxCollider>()->SetSize({0.4f, 1.0f, 0.25f});
    h->GetComponent<BoxCollider>()->SetCenter({0.0f, 0.5f, 0.0f});
    auto* body = h->AddComponent<Rigidbody>();
    body->SetMass(20.0f);
    body->SetUseGravity(false);
    body->SetConstraints(116);
    // The game's hero holds its ground by its own steering; this one is simply not pushed.
    body->SetIsKinematic(true);
    manager->currentGroundDefender = hero;
  }
  ~EnemyFixture() override {
    engine.reset();
    Layers::ResetToDefaults();
  }

  StickmanEnemy* Enemy(glm::vec3 at) {
    Node* n = engine->Templates().Instantiate("Enemy_Stickman", at, glm::quat(1, 0, 0, 0));
    EXPECT_NE(n, nullptr);
    return n ? n->GetComponent<StickmanEnemy>() : nullptr;
  }
  // Runs until the condition holds or the time is up; whether it held.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (float t = 0.0f; t < seconds; t += 1.0f / 60.0f) {
      if (done()) return true;
      RunFrames(1);
    }
    return done();
  }
  int LogCount(const std::string& text) const {
    int n = 0;
    for (const LogLine& l : log.Lines()) n += l.text == text ? 1 : 0;
    return n;
  }
  float FlatDistance(const Node* a, const Node* b) const {
    const glm::vec3 d = a->Position() - b->Position();
    return glm::length(glm::vec2(d.x, d.z));
  }

  EnemyController* registry = nullptr;
  CharacterManager* manager = nullptr;
  StickmanDefender* hero = nullptr;
};

}  // namespace ib::test
