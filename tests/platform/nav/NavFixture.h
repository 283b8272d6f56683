#pragma once
// A fresh engine with physics and navigation, and builders for small levels: a floor marked
// walkable and boxes marked as obstacles, under a level root that carries the surface.

#include <memory>
#include <string>

#include "TestEngine.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/nav/NavMarkers.h"
#include "platform/nav/NavMesh.h"
#include "platform/nav/NavMeshAgent.h"
#include "platform/nav/NavMeshSurface.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"

namespace ib::test {

class NavTest : public EngineTest {
 protected:
  NavTest() {
    Layers::ResetToDefaults();
    Physics::gravity = glm::vec3(0, -9.81f, 0);
    physics = engine->AddSystem(std::make_unique<PhysicsSystem>());
    nav = engine->AddSystem(std::make_unique<NavSystem>());
    level = engine->CreateNode("Level");
    surface = level->AddComponent<NavMeshSurface>();
  }
  ~NavTest() override {
    engine.reset();
    Layers::ResetToDefaults();
  }

  // A walkable floor whose top is at height 0.
  Node* Floor(glm::vec2 size = {20, 20}, glm::vec3 center = {0, 0, 0}) {
    Node* n = engine->CreateNode("Floor", level);
    n->SetPosition(center + glm::vec3(0, -0.5f, 0));
    n->AddComponent<BoxCollider>()->SetSize({size.x, 1, size.y});
    n->AddComponent<NavWalkable>();
    return n;
  }
  // A box standing on the floor, marked as an obstacle unless told otherwise.
  Node* Block(const std::string& name, glm::vec3 center, glm::vec3 size, bool marked = true) {
    Node* n = engine->CreateNode(name, level);
    n->SetPosition(center + glm::vec3(0, size.y * 0.5f, 0));
    n->AddComponent<BoxCollider>()->SetSize(size);
    if (marked) n->AddComponent<NavObstacle>();
    return n;
  }
  NavMeshAgent* Agent(const std::string& name, glm::vec3 at) {
    Node* n = engine->CreateNode(name);
    n->SetPosition(at);
    return n->AddComponent<NavMeshAgent>();
  }
  static float Flat(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

  PhysicsSystem* physics = nullptr;
  NavSystem* nav = nullptr;
  Node* level = nullptr;
  NavMeshSurface* surface = nullptr;
};

}  // namespace ib::test
