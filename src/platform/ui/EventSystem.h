#pragma once
// The event system: turns the frame's pointers (touches, the mouse) into widget events.
//
// Each frame the input layer hands over its pointers (PointerFeed); the UI system passes them
// here before any component's Update. For each pointer the topmost raycast-target widget under
// it is found (canvases by sort order, then drawing order), and events go to the nearest node,
// from that widget upward, with a handler for them:
//
//   press:    enter (each newly entered node), down, and the drag handler is readied
//   move:     exit/enter as the pointer crosses widgets; once it has moved pixelDragThreshold
//             pixels, begin-drag and then drag every frame it moves (a press taken by another
//             widget than the dragger gets its up then, and no click)
//   release:  up, then click when released over the widget that took the press, or drop;
//             end-drag; touches then exit everything (a mouse stays where it is)
//   cancel:   like a release, without click or drop
//
// A press that comes within a double tap's time of the same pointer's last release, near where
// it was released, belongs to the same run of taps: its tapStartTime is the run's first press.
//
// The system also answers whether a pointer is over a widget and keeps the selected element.

#include <glm/glm.hpp>
#include <map>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Node.h"
#include "platform/ui/EventHandlers.h"

namespace ib {

class Engine;

enum class PointerPhase { Began, Moved, Stationary, Ended, Canceled, Hover };

// One pointer as the input layer saw it this frame.
struct PointerSample {
  int pointerId = 0;
  PointerPhase phase = PointerPhase::Hover;
  glm::vec2 position{0.0f};
  bool canHover = false;        // a mouse: stays over widgets between presses
  glm::vec2 scrollDelta{0.0f};  // mouse wheel this frame
};

// The pointers of the current frame, handed from the input layer to the UI.
class PointerFeed {
 public:
  // Replaces this frame's pointers.
  static void Set(std::vector<PointerSample> samples);
  static void Add(const PointerSample& sample);
  // Hands the pointers over and empties the feed.
  static std::vector<PointerSample> Take();
};

class EventSystem : public Component {
  IB_COMPONENT(EventSystem)
 public:
  int pixelDragThreshold = 10;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  // The event system in use (the first enabled one); null when there is none.
  static EventSystem* current();
  // Makes sure an event system exists (on a node of the engine's scene that survives scene
  // loads) and returns it.
  static EventSystem* Ensure(Engine& engine);

  // Delivers the events of one frame's pointers.
  void Process(const std::vector<PointerSample>& samples);

  // True when the pointer (a touch's finger id; 0 is the mouse and the first touch) is over a
  // raycast-target widget. A pointer released this frame still answers for its last place.
  bool IsPointerOverGameObject(int pointerId = 0) const;
  // The pointer's latest screen position; false when the pointer is not known.
  bool PointerPosition(int pointerId, glm::vec2& out) const;
  // True while the pointer is pressed.
  bool IsPointerPressed(int pointerId) const;
  // The event record of a pointer (null when unknown).
  const PointerEventData* Pointer(int pointerId) const;

  Node* currentSelectedGameObject() const { return selected_.get(); }
  // Selects a UI node (null clears the selection), telling the old and new ones.
  void SetSelectedGameObject(Node* node);

 private:
  struct PointerState {
    PointerEventData data;
    bool released = false;  // ended last frame: forgotten at the next one
    bool seen = false;
  };
  void Press(PointerEventData& e, Node* hit);
  void Release(PointerEventData& e, Node* hit, bool canceled);
  void Drag(PointerEventData& e);
  void EnterExit(PointerEventData& e, Node* newEnter);
  Node* Topmost(glm::vec2 p) const;

  // A pointer's last release, kept past the pointer itself (a touch is forgotten a frame after
  // it lifts), so the next press can tell whether it continues a run of taps.
  struct LastRelease {
    double time = -1.0;
    glm::vec2 position{0.0f};
    double tapStartTime = -1.0;
  };

  std::map<int, PointerState> pointers_;
  std::map<int, LastRelease> lastReleases_;
  Ref<Node> selected_;
};

// Calls fn(handler) on every enabled component of the node that implements Handler; true when
// there was one.
template <class Handler, class Fn>
bool ExecuteEvent(Node* node, Fn&& fn) {
  if (!node || node->IsDestroyed() || !node->activeInHierarchy()) return false;
  std::vector<Ref<Component>> targets;
  for (auto& c : node->Components()) {
    if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroyed())
      targets.push_back(c.get());
  }
  for (auto& r : targets) {
    Component* c = r.get();
    if (c && c->isActiveAndEnabled()) fn(*dynamic_cast<Handler*>(c));
  }
  return !targets.empty();
}

// The nearest node, from start upward, with an enabled component implementing Handler.
template <class Handler>
Node* FindEventHandler(Node* start) {
  for (Node* n = start; n; n = n->Parent()) {
    if (n->IsDestroyed() || !n->activeInHierarchy()) continue;
    for (auto& c : n->Components()) {
      if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled() && !c->IsDestroyed()) return n;
    }
  }
  return nullptr;
}

// Delivers an event to the nearest handler from start upward; returns the node that took it.
template <class Handler, class Fn>
Node* ExecuteHierarchy(Node* start, Fn&& fn) {
  Node* n = FindEventHandler<Handler>(start);
  if (n) ExecuteEvent<Handler>(n, fn);
  return n;
}

}  // namespace ib
