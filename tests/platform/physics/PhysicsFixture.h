#pragma once
// A fresh engine with a physics world, builders for the usual bodies, and a component that
// writes down every contact and trigger event it hears.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "platform/core/Layers.h"
#include "platform/core/Node.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/Physics.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace ib::test {

// One heard event: what it was, who heard it, about whom, in which physics step.
struct Heard {
  std::string receiver;
  std::string kind;   // "enter", "stay", "exit", "trigger-enter", "trigger-stay", "trigger-exit"
  std::string other;  // the other shape's node
  long long step = 0;
  glm::vec3 normal{0.0f};  // first contact's normal (collisions with contacts)
  glm::vec3 relativeVelocity{0.0f};
  glm::vec3 impulse{0.0f};
  std::string thisShape;  // the receiver's own shape's node
  std::string otherBody;  // the other body's node, "" when static
  int contacts = 0;
};

class ContactRecorder : public Component {
  IB_COMPONENT(ContactRecorder)
 public:
  std::vector<Heard>* heard = nullptr;
  std::string id;
  // Called after an event is written down (tests destroy things from here).
  std::function<void(const std::string& kind)> then;

  void OnCollisionEnter(const Collision& c) override { Note("enter", c); }
  void OnCollisionStay(const Collision& c) override { Note("stay", c); }
  void OnCollisionExit(const Collision& c) override { Note("exit", c); }
  void OnTriggerEnter(Collider* o) override { Note("trigger-enter", o); }
  void OnTriggerStay(Collider* o) override { Note("trigger-stay", o); }
  void OnTriggerExit(Collider* o) override { Note("trigger-exit", o); }

 private:
  long long Step() const { return engine()->fixedStepCount(); }
  void Note(const char* kind, const Collision& c) {
    Heard h;
    h.receiver = id;
    h.kind = kind;
    h.other = c.node ? c.node->name() : "?";
    h.step = Step();
    if (c.contactCount() > 0) h.normal = c.GetContact(0).normal;
    h.relativeVelocity = c.relativeVelocity;
    h.impulse = c.impulse;
    h.thisShape = c.thisCollider ? c.thisCollider->node()->name() : "?";
    h.otherBody = c.rigidbody ? c.rigidbody->node()->name() : "";
    h.contacts = c.contactCount();
    if (heard) heard->push_back(h);
    if (then) then(kind);
  }
  void Note(const char* kind, Collider* o) {
    Heard h;
    h.receiver = id;
    h.kind = kind;
    h.other = o ? o->node()->name() : "?";
    h.step = Step();
    if (heard) heard->push_back(h);
    if (then) then(kind);
  }
};

class PhysicsTest : public EngineTest {
 protected:
  PhysicsTest() {
    Layers::ResetToDefaults();
    Physics::gravity = glm::vec3(0, -9.81f, 0);
    Physics::queriesHitTriggers = true;
    physics = engine->AddSystem(std::make_unique<PhysicsSystem>());
  }
  ~PhysicsTest() override {
    engine.reset();
    Layers::ResetToDefaults();
    Physics::gravity = glm::vec3(0, -9.81f, 0);
    Physics::queriesHitTriggers = true;
  }

  static int Layer(const char* name) { return Layers::IndexOf(name); }

  // A static slab whose top is at height y.
  Node* Ground(float y = 0.0f, const char* name = "Ground") {
    Node* n = engine->CreateNode(name);
    n->SetPosition({0, y - 0.5f, 0});
    n->SetLayer(Layer("Ground"));
    n->AddComponent<BoxCollider>()->SetSize({40, 1, 40});
    return n;
  }
  // A box; with a body unless static.
  Node* Box(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1), bool body = true,
            Node* parent = nullptr) {
    Node* n = engine->CreateNode(name, parent);
    n->SetPosition(pos);
    n->AddComponent<BoxCollider>()->SetSize(size);
    if (body) n->AddComponent<Rigidbody>();
    return n;
  }
  Node* Ball(const std::string& name, glm::vec3 pos, float radius = 0.5f, bool body = true) {
    Node* n = engine->CreateNode(name);
    n->SetPosition(pos);
    n->AddComponent<SphereCollider>()->SetRadius(radius);
    if (body) n->AddComponent<Rigidbody>();
    return n;
  }
  ContactRecorder* Listen(Node* n, const std::string& id = "") {
    auto* r = n->AddComponent<ContactRecorder>();
    r->heard = &heard;
    r->id = id.empty() ? n->name() : id;
    return r;
  }
  // Runs frames of exactly one physics step each.
  void Steps(int n) {
    for (int i = 0; i < n; ++i) engine->Frame(Time::fixedDeltaTime());
  }
  // The events one receiver heard, as "kind other" texts.
  std::vector<std::string> KindsOf(const std::string& receiver) const {
    std::vector<std::string> out;
    for (const Heard& h : heard) {
      if (h.receiver == receiver) out.push_back(h.kind + " " + h.other);
    }
    return out;
  }
  int Count(const std::string& receiver, const std::string& kind) const {
    int c = 0;
    for (const Heard& h : heard) c += h.receiver == receiver && h.kind == kind;
    return c;
  }

  PhysicsSystem* physics = nullptr;
  std::vector<Heard> heard;
};

}  // namespace ib::test
