#pragma once
// The engine: one scene tree, its clock, the frame loop, the systems (physics, nav, tweens,
// input, render, ui) and the end-of-frame destruction.
//
//   Engine engine;                       // runs: Engine::Running() is this one until it goes
//   InstallPlugins(engine, options);     // the systems, each told its engine
//   Node* hud = engine.CreateNode("Canvas");
//   engine.Frame(1.0f / 60.0f);
//
// The scene tree has one root, the engine's own node; the scene roots are its children.
// Paths start at the scene roots ("Canvas/DrawZone") and a scene root reports no parent, so
// its placement is in world space. A node knows the engine whose scene holds it
// (Node::engine, Component::engine): set when it enters the scene, null for a template or a
// clone not placed yet.
//
// One frame, in this order: the clock moves (see Clock.h), input, Start of components woken
// since the last frame, fixed ticks (each step runs FixedUpdate, then the systems' physics
// step and its contact events, then the sequences waiting for it), Update, timed sequences,
// tweens, LateUpdate, render, end-of-frame destruction, a pending scene load, then the systems'
// end of frame.
//
// Which engine runs: the one made while no other ran, until it is destroyed; destroying it
// leaves none running (never a dead one). Making a second engine while one runs is an error:
// it is logged and the new engine does not run (its frames advance its own clock only). The
// running engine is what the facades read that have nothing else to go by: Time, singletons'
// get(), Destroy of an object in no scene, the systems' Current().

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/Node.h"
#include "platform/core/Sequence.h"

namespace ib {

class Engine;
class SceneManager;
class TemplateLibrary;

// A part of the platform that takes its turns in the frame. It reads its engine (the one it was
// added to) for the clock and the scene, never the running one.
class EngineSystem {
 public:
  virtual ~EngineSystem() = default;
  // The engine the system was added to; null before AddSystem.
  Engine* engine() const { return engine_; }
  virtual void OnInput() {}
  // After every component's FixedUpdate, once per fixed step.
  virtual void OnFixedStep(float dt) { (void)dt; }
  // After Update and the timed sequences.
  virtual void OnTweens() {}
  // After LateUpdate.
  virtual void OnRender() {}
  virtual void OnEndOfFrame() {}
  // Before the nodes of a scene are torn down for a scene load.
  virtual void OnSceneUnloading() {}
  // After a new scene was built.
  virtual void OnSceneLoaded(int index) { (void)index; }

 private:
  friend class Engine;
  Engine* engine_ = nullptr;
};

class Engine {
 public:
  Engine();
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  // The running engine; null when none runs.
  static Engine* Running();

  // Nodes.
  // Makes a node at the scene root (or under parent).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Puts a node tree made elsewhere (a clone) at the scene root or under parent; it wakes up.
  Node* AddToScene(std::unique_ptr<Node> node, Node* parent = nullptr);
  // The scene roots: the children of the engine's root node, in order.
  const std::vector<std::unique_ptr<Node>>& Roots() const { return root_->Children(); }
  // The node at a path from the scene roots ("Canvas/DrawZone"); each root of the first
  // name is searched in turn.
  Node* FindNode(std::string_view path) const;
  // Marks an object for destruction at the end of the frame (or after a delay of game time).
  void Destroy(Object* object, float delay = 0.0f);
  // Tears an object down at once (scene unloads and tests).
  void DestroyImmediate(Object* object);

  template <class T>
  T* FindObjectOfType(bool includeInactive = true) const {
    for (auto& r : Roots()) {
      if (T* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    }
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : Roots()) {
      auto v = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), v.begin(), v.end());
    }
    return out;
  }

  // The frame.
  // Runs one frame that took this many real seconds.
  void Frame(float realDeltaTime);
  // This engine's time, which only its own frames advance. timeScale, fixedDeltaTime and
  // maximumDeltaTime are settings; the rest is read-only for everyone but the frame.
  const Clock& clock() const { return clock_; }
  Clock& clock() { return clock_; }
  long long fixedStepCount() const { return clock_.fixedStepCount; }

  // Systems.
  // Adds a system, which takes its turns from the next frame on.
  template <class T>
  T* AddSystem(std::unique_ptr<T> system) {
    T* raw = system.get();
    static_cast<EngineSystem*>(raw)->engine_ = this;
    systemIndex_[std::type_index(typeid(T))] = raw;
    systems_.push_back(std::move(system));
    return raw;
  }
  template <class T>
  T* GetSystem() const {
    auto it = systemIndex_.find(std::type_index(typeid(T)));
    return it == systemIndex_.end() ? nullptr : static_cast<T*>(it->second);
  }
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }

  SequenceScheduler& Sequences() { return sequences_; }
  SceneManager& Scenes() { return *scenes_; }
  TemplateLibrary& Templates() { return *templates_; }

  // Tells every component the application was paused or resumed.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

 private:
  // The lifecycle plumbing: nodes and components report activity changes, the scene manager
  // clears the scene for a load.
  friend class Node;
  friend class Component;
  friend class SceneManager;
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void OnNodeActivated(Node* n);
  void OnNodeDeactivated(Node* n);
  // Tears down every scene node that does not survive loads.
  void UnloadSceneNodes();
  // Tears down every node (shutdown).
  void Clear();

  void RunStarts();
  template <class F>
  void ForLive(F&& f);
  void ProcessDestroyQueue();
  void TearDown(Node* n);
  void TearDownComponent(Component* c);

  Clock clock_;
  std::unique_ptr<Node> root_;
  std::vector<Component*> live_;
  std::vector<std::shared_ptr<ObjectLife>> pendingStart_;
  std::vector<std::shared_ptr<ObjectLife>> destroyQueue_;
  struct Delayed {
    std::shared_ptr<ObjectLife> life;
    double at;
  };
  std::vector<Delayed> delayed_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::unordered_map<std::type_index, EngineSystem*> systemIndex_;
  SequenceScheduler sequences_;
  std::unique_ptr<SceneManager> scenes_;
  std::unique_ptr<TemplateLibrary> templates_;
  bool paused_ = false;
};

// Marks a node or component for destruction at the end of the frame, by the engine whose scene
// holds it (the running engine for one in no scene).
void Destroy(Object* object, float delay = 0.0f);

}  // namespace ib
