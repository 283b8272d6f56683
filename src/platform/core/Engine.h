#pragma once
// The engine: the scene's root nodes, the frame loop, the systems (physics, tweens, render,
// input) and the end-of-frame destruction.
//
// One frame, in this order: input, fixed ticks (an accumulator of scaled game time; each step
// runs FixedUpdate, then the systems' physics step and its contact events), Update, timed
// sequences, tweens, LateUpdate, render, end-of-frame destruction, then a pending scene load.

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

// A part of the platform that takes its turn in the frame.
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

  // The running engine: the one made while no other ran, until it is destroyed; null when
  // none runs. A second engine made while one runs is logged as an error and does not run.
  static Engine* Running();

  // Nodes.
  // Makes a node at the scene root (or under parent).
  Node* CreateNode(std::string name, Node* parent = nullptr);
  // Puts a node tree made elsewhere (a clone) at the scene root or under parent; it wakes up.
  Node* AddToScene(std::unique_ptr<Node> node, Node* parent = nullptr);
  // The scene roots: the children of the engine's root node, in order.
  const std::vector<std::unique_ptr<Node>>& Roots() const { return root_->Children(); }
  // The node at a path from the scene root ("Canvas/DrawZone").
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
  // This engine's time, which only its frames advance.
  const Clock& clock() const { return clock_; }
  Clock& clock() { return clock_; }
  long long fixedStepCount() const { return clock_.fixedStepCount; }

  // Systems.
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

  SequenceScheduler& Sequences() { return sequences_; }
  SceneManager& Scenes() { return *scenes_; }
  TemplateLibrary& Templates() { return *templates_; }

  // Tells every component the application was paused or resumed.
  void SetApplicationPaused(bool paused);
  bool applicationPaused() const { return paused_; }

  // Lifecycle plumbing used by nodes and components.
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  void OnNodeActivated(Node* n);
  void OnNodeDeactivated(Node* n);

  // Tears down every scene node that does not survive loads (scene manager).
  void UnloadSceneNodes();
  // Tears down every node (shutdown).
  void Clear();

 private:
  friend class Node;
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

 public:
  const std::vector<std::unique_ptr<EngineSystem>>& Systems() const { return systems_; }
};

// Marks a node or component for destruction at the end of the frame.
void Destroy(Object* object, float delay = 0.0f);

}  // namespace ib
