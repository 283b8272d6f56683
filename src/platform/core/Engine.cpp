/*
 * Takes components through their lives and runs the frame. A component on an active node gets
 * Awake once, then enters live_ and the Start queue before OnEnable; ForLive calls it only after
 * Start has run. Destroying something in the scene only marks and queues it, and the teardown
 * comes near the end of Frame. The queues hold ObjectLife handles, so entries whose object has
 * gone are skipped, while live_ holds raw pointers, so a component has to leave it through
 * DeactivateComponent before it is deleted.
 */
#include "platform/core/Engine.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {
namespace {
Engine* g_running = nullptr;
}

Engine::Engine()
    : root_(std::make_unique<Node>("Scene Root")),
      sequences_(clock_),
      scenes_(std::make_unique<SceneManager>(*this)),
      templates_(std::make_unique<TemplateLibrary>(*this)) {
  // The root holds the scene roots; it is always active and never moves.
  root_->engine_ = this;
  root_->activeInHierarchy_ = true;
  if (g_running) {
    Log::Error("An engine is already running: the new one does not run (destroy the old one first)");
  } else {
    g_running = this;
  }
}

Engine::~Engine() {
  // Nodes go first, while sequences, systems and templates still exist, because OnDisable and
  // OnDestroy run here and may use them. g_running is cleared last, so those hooks can still reach
  // the running engine.
  Clear();
  sequences_.Clear();
  systems_.clear();
  templates_.reset();
  if (g_running == this) g_running = nullptr;
}

Engine* Engine::Running() { return g_running; }

void Destroy(Object* object, float delay) {
  Engine* e = nullptr;
  if (auto* n = dynamic_cast<Node*>(object)) {
    e = n->engine();
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    e = c->engine();
  }
  // Outside every scene (a template's part) the running engine takes it.
  if (!e) e = Engine::Running();
  if (e) e->Destroy(object, delay);
}

Node* Engine::CreateNode(std::string name, Node* parent) {
  if (parent) return parent->AddChild(std::move(name));
  return AddToScene(std::make_unique<Node>(std::move(name)));
}

Node* Engine::AddToScene(std::unique_ptr<Node> node, Node* parent) {
  return (parent ? parent : root_.get())->AdoptChild(std::move(node));
}

Node* Engine::FindNode(std::string_view path) const {
  std::size_t slash = path.find('/');
  // "Canvas/DrawZone" gives "Canvas" here and "DrawZone" for Find; without a slash, the npos
  // length takes the whole path.
  std::string_view first = path.substr(0, slash);
  for (auto& r : Roots()) {
    if (r->name() == first) {
      if (slash == std::string_view::npos) return r.get();
      if (Node* n = r->Find(path.substr(slash + 1))) return n;
    }
  }
  return nullptr;
}

void Engine::Destroy(Object* object, float delay) {
  if (!object) return;
  if (delay > 0.0f) {
    // The object is not marked yet, so it keeps running until its time: at clock time 10, a delay
    // of 2 is due from 12.
    delayed_.push_back({object->Life(), clock_.time + delay});
    return;
  }
  if (auto* n = dynamic_cast<Node*>(object)) {
    if (n->destroyed_) return;
    if (!n->engine_ && !n->parent_) {
      // A loose tree (not in the scene) has no lifecycle to run.
      DestroyImmediate(n);
      return;
    }
    // The marks reach the whole subtree but only its top is queued. They silence the components
    // below for the rest of the frame and make a later Destroy of a node inside it do nothing.
    n->ForEachNode([](Node* x) { x->destroyed_ = true; });
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    if (c->destroyed_) return;
    c->destroyed_ = true;
  }
  destroyQueue_.push_back(object->Life());
}

void Engine::TearDownComponent(Component* c) {
  if (c->live_) DeactivateComponent(c);
  sequences_.StopAll(c);
  // A component that never woke gets no OnDestroy. The flag is cleared before the hook, so a
  // nested teardown cannot call it twice.
  if (c->awoken_) {
    c->awoken_ = false;
    c->OnDestroy();
  }
}

// Order for an active node: its own components are disabled, then the children are torn down
// completely, then its own components get OnDestroy.
void Engine::TearDown(Node* n) {
  n->destroyed_ = true;
  if (n->activeInHierarchy_) {
    n->activeInHierarchy_ = false;
    OnNodeDeactivated(n);
  }
  for (std::size_t i = 0; i < n->children_.size(); ++i) TearDown(n->children_[i].get());
  for (auto& c : n->components_) TearDownComponent(c.get());
}

void Engine::DestroyImmediate(Object* object) {
  if (!object) return;
  if (auto* n = dynamic_cast<Node*>(object)) {
    TearDown(n);
    n->Detach();  // the returned owner deletes it; a loose tree's root stays with its holder
  } else if (auto* c = dynamic_cast<Component*>(object)) {
    c->destroyed_ = true;
    TearDownComponent(c);
    if (Node* owner = c->node_) {
      auto& v = owner->components_;
      auto it = std::find_if(v.begin(), v.end(), [&](auto& p) { return p.get() == c; });
      if (it != v.end()) v.erase(it);
    }
  }
}

void Engine::ProcessDestroyQueue() {
  // Destroying may queue more (OnDestroy destroying others); keep going until it is empty.
  while (!destroyQueue_.empty()) {
    auto queue = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& life : queue) {
      // The handle is empty when an earlier entry already deleted the object, for example its
      // parent node.
      if (Object* o = life->object) DestroyImmediate(o);
    }
  }
  if (!delayed_.empty()) {
    // The due handles are gathered first because Destroy can run hooks at once for a loose tree,
    // and those may add to delayed_. Scene objects join destroyQueue_ after it was drained, so
    // they are torn down at the end of the next frame.
    std::vector<Delayed> keep;
    std::vector<std::shared_ptr<ObjectLife>> due;
    for (auto& d : delayed_) {
      if (!d.life->object) continue;
      if (clock_.time >= d.at) {
        due.push_back(d.life);
      } else {
        keep.push_back(d);
      }
    }
    delayed_ = std::move(keep);
    for (auto& l : due) {
      if (l->object) Destroy(l->object);
    }
  }
}

void Engine::ActivateComponent(Component* c) {
  if (c->destroyed_) return;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
  }
  // Checked after Awake, which may itself disable or destroy the component. A disabled component
  // on a waking node therefore gets Awake but not OnEnable.
  if (c->live_ || !c->enabled_ || c->destroyed_ || !c->node_ || !c->node_->activeInHierarchy_) return;
  c->live_ = true;
  c->liveSlot_ = static_cast<int>(live_.size());
  live_.push_back(c);
  if (!c->started_) pendingStart_.push_back(c->Life());
  c->OnEnable();
}

void Engine::DeactivateComponent(Component* c) {
  if (!c->live_) return;
  c->live_ = false;
  if (c->liveSlot_ >= 0 && c->liveSlot_ < static_cast<int>(live_.size()) && live_[c->liveSlot_] == c) {
    // The slot is emptied, not erased, so a ForLive pass under way keeps its indices and the other
    // components keep their liveSlot_.
    live_[c->liveSlot_] = nullptr;
  }
  c->liveSlot_ = -1;
  c->OnDisable();
}

void Engine::OnNodeActivated(Node* n) {
  for (std::size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    // Waking one component can switch the node off again; the rest then stay asleep.
    if (!n->activeInHierarchy_) break;
    ActivateComponent(c);
  }
}

void Engine::OnNodeDeactivated(Node* n) {
  for (std::size_t i = 0; i < n->components_.size(); ++i) {
    Component* c = n->components_[i].get();
    sequences_.StopAll(c);
    DeactivateComponent(c);
  }
}

void Engine::RunStarts() {
  // Start may wake further components, which queue themselves; the loop goes on until none is
  // left.
  while (!pendingStart_.empty()) {
    auto pending = std::move(pendingStart_);
    pendingStart_.clear();
    for (auto& life : pending) {
      auto* c = static_cast<Component*>(life->object);
      // One disabled before its first frame is queued again when it is enabled.
      if (!c || c->started_ || !c->live_) continue;
      c->started_ = true;
      c->Start();
    }
  }
}

template <class F>
void Engine::ForLive(F&& f) {
  // The size is fixed up front, so components woken during the pass are left out of it.
  std::size_t n = live_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = live_[i];
    // A component marked for destruction does nothing more in its last frame.
    if (c && c->started_ && !c->destroyed_ && !c->node_->destroyed_) f(c);
  }
}

void Engine::Frame(float realDeltaTime) {
  clock_.BeginFrame(realDeltaTime);

  for (auto& s : systems_) s->OnInput();

  RunStarts();
  while (clock_.BeginFixedStep()) {
    ForLive([](Component* c) { c->FixedUpdate(); });
    for (auto& s : systems_) s->OnFixedStep(clock_.fixedDeltaTime);
    sequences_.TickFixed();
    clock_.EndFixedStep();
  }

  // Run again so that components woken during the fixed steps get Start before their first Update.
  RunStarts();
  ForLive([](Component* c) { c->Update(); });
  sequences_.Tick();
  for (auto& s : systems_) s->OnTweens();
  ForLive([](Component* c) { c->LateUpdate(); });
  for (auto& s : systems_) s->OnRender();
  ProcessDestroyQueue();

  // Compact the live list.
  std::size_t w = 0;
  // Closes the gaps in order: [A, null, C] becomes [A, C], and C's liveSlot_ goes from 2 to 1.
  for (std::size_t r = 0; r < live_.size(); ++r) {
    if (Component* c = live_[r]) {
      c->liveSlot_ = static_cast<int>(w);
      live_[w++] = c;
    }
  }
  live_.resize(w);

  // A scene load waits until here, when no pass over live_ is under way.
  scenes_->ProcessPending();
  for (auto& s : systems_) s->OnEndOfFrame();
}

void Engine::SetApplicationPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  ForLive([&](Component* c) { c->OnApplicationPause(paused); });
}

void Engine::UnloadSceneNodes() {
  for (auto& s : systems_) s->OnSceneUnloading();
  // Collected first, because DestroyImmediate removes the node from the list that Roots() returns.
  std::vector<Node*> doomed;
  for (auto& r : Roots()) {
    if (!r->dontDestroyOnLoad) doomed.push_back(r.get());
  }
  for (Node* n : doomed) DestroyImmediate(n);
  destroyQueue_.clear();
}

// Roots() is read afresh each time, so roots created by an OnDestroy hook are torn down too.
void Engine::Clear() {
  while (!Roots().empty()) DestroyImmediate(Roots().back().get());
  destroyQueue_.clear();
  delayed_.clear();
  pendingStart_.clear();
  live_.clear();
}

}  // namespace ib
