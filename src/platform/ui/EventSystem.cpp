/*
 * Turns one frame's pointer samples into handler calls on UI nodes, keeping a record per pointer
 * between frames. Samples wait in a shared feed until taken; Process then hit-tests each one and
 * passes its PointerEventData through EnterExit and Press, Drag or Release. A press fixes which
 * nodes later drags and the release report to, so the order of field updates and handler calls
 * matters. Releases are kept apart from the pointer records, so a run of taps can outlive the
 * touches that make it up.
 */
#include "platform/ui/EventSystem.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Time.h"
#include "platform/ui/UiTree.h"

namespace ib {

IB_REGISTER_COMPONENT(EventSystem);

namespace {
// Built on first use, so code running during another file's static initialisation still finds a
// constructed vector.
std::vector<PointerSample>& Feed() {
  static std::vector<PointerSample> f;
  return f;
}
std::vector<EventSystem*>& Systems() {
  static std::vector<EventSystem*> s;
  return s;
}
// Two presses on the same widget closer than this count as a double tap.
constexpr double kMultiClickSeconds = 0.3;
// A tap this close to the last release (screen pixels) continues the run of taps.
constexpr float kMultiTapRadius = 60.0f;

bool Same(const Ref<Node>& a, const Node* b) { return a.get() == b; }
}  // namespace

void PointerFeed::Set(std::vector<PointerSample> samples) { Feed() = std::move(samples); }
void PointerFeed::Add(const PointerSample& sample) { Feed().push_back(sample); }
std::vector<PointerSample> PointerFeed::Take() {
  std::vector<PointerSample> out = std::move(Feed());
  // A moved-from vector is valid but its contents are unspecified; clear() makes the feed certain
  // to be empty.
  Feed().clear();
  return out;
}

void EventSystem::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("pixelDragThreshold", pixelDragThreshold);
}

void EventSystem::OnEnable() {
  auto& s = Systems();
  // A repeated enable must not list the system twice. The list keeps enabling order, which decides
  // what current() returns.
  if (std::find(s.begin(), s.end(), this) == s.end()) s.push_back(this);
}

void EventSystem::OnDisable() {
  std::erase(Systems(), this);
  // Forgotten without events: this happens when the game shuts down, while other nodes are
  // being torn down; widgets reset themselves when they are switched off.
  pointers_.clear();
  // With the releases gone, a press after re-enabling starts a new run of taps. selected_ is not
  // touched here.
  lastReleases_.clear();
}

EventSystem* EventSystem::current() {
  auto& s = Systems();
  return s.empty() ? nullptr : s.front();
}

EventSystem* EventSystem::Ensure(Engine& engine) {
  // A disabled system is not in the list, so it does not count and a new one is made beside it.
  if (EventSystem* es = current()) return es;
  Node* n = engine.CreateNode("EventSystem");
  n->dontDestroyOnLoad = true;
  return n->AddComponent<EventSystem>();
}

Node* EventSystem::Topmost(glm::vec2 p) const { return UiTree::RaycastTopmost(p); }

void EventSystem::Process(const std::vector<PointerSample>& samples) {
  // Touches released last frame are forgotten now; a mouse stays known between presses.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    if (it->second.released && !it->second.data.canHover) {
      it = pointers_.erase(it);
    } else {
      it->second.seen = false;
      it->second.released = false;
      ++it;
    }
  }

  for (const PointerSample& s : samples) {
    bool starts = s.phase == PointerPhase::Began || s.phase == PointerPhase::Hover;
    auto found = pointers_.find(s.pointerId);
    if (found == pointers_.end()) {
      // A touch first seen after its press (the system came up mid-touch) is only tracked.
      if (!starts && s.phase != PointerPhase::Moved && s.phase != PointerPhase::Stationary) continue;
      found = pointers_.emplace(s.pointerId, PointerState{}).first;
      found->second.data.pointerId = s.pointerId;
      // Seeding the position from the sample makes the first delta zero instead of a jump from the
      // default position.
      found->second.data.position = s.position;
    }
    PointerState& st = found->second;
    PointerEventData& e = st.data;
    st.seen = true;
    st.released = false;
    e.canHover = s.canHover;
    // Must come before position is overwritten, since the old value is last frame's place.
    e.delta = s.position - e.position;
    e.position = s.position;
    e.scrollDelta = s.scrollDelta;
    Node* hit = Topmost(s.position);
    e.pointerCurrentRaycast = hit;

    switch (s.phase) {
      case PointerPhase::Began:
        // Landing somewhere new is not movement, so the jump from the pointer's previous place is
        // dropped.
        e.delta = glm::vec2(0.0f);
        // Has to run before Press, which overwrites the nodes the old press still owes its up and
        // end-drag.
        if (e.pressed) Release(e, hit, true);  // a press we never saw end
        EnterExit(e, hit);
        Press(e, hit);
        break;
      case PointerPhase::Moved:
      case PointerPhase::Stationary:
      case PointerPhase::Hover:
        EnterExit(e, hit);
        if (e.pressed) Drag(e);
        break;
      case PointerPhase::Ended:
      case PointerPhase::Canceled:
        // An ending sample can carry a last movement, which is delivered before the release. With
        // a threshold of 10, a press at x = 100 that ends at x = 112 without a sample between
        // still gets begin-drag, drag and end-drag.
        if (e.delta != glm::vec2(0.0f)) {
          EnterExit(e, hit);
          if (e.pressed) Drag(e);
        }
        if (e.pressed) Release(e, hit, s.phase == PointerPhase::Canceled);
        if (!e.canHover) EnterExit(e, nullptr);
        // The record stays until the next Process, so queries about this pointer still work for
        // the rest of the frame.
        st.released = true;
        break;
    }
    if (s.scrollDelta != glm::vec2(0.0f) && hit) {
      ExecuteHierarchy<IScrollHandler>(hit, [&](IScrollHandler& h) { h.OnScroll(e); });
    }
  }

  // Pointers that vanished without an end (input lost them): cancel their presses.
  for (auto it = pointers_.begin(); it != pointers_.end();) {
    PointerState& st = it->second;
    // This holds for a mouse too: it needs a sample every frame, even when idle, or its record is
    // dropped. Pointers that ended this frame have already had their events.
    if (!st.seen && !st.released) {
      if (st.data.pressed) Release(st.data, nullptr, true);
      EnterExit(st.data, nullptr);
      it = pointers_.erase(it);
    } else {
      ++it;
    }
  }
}

void EventSystem::Press(PointerEventData& e, Node* hit) {
  e.pressed = true;
  e.eligibleForClick = true;
  e.dragging = false;
  e.pressPosition = e.position;

  // Touching anything that cannot be selected clears the selection.
  Node* selectable = FindEventHandler<ISelectHandler>(hit);
  // Done before the down handlers, so a selection made in OnPointerDown sticks. The nearest
  // selectable ancestor is compared, so pressing a child of the selected node keeps the selection.
  if (!Same(selected_, selectable)) SetSelectedGameObject(nullptr);

  Node* pressed =
      ExecuteHierarchy<IPointerDownHandler>(hit, [&](IPointerDownHandler& h) { h.OnPointerDown(e); });
  // A widget that handles clicks but not downs must still own the press, or Release would find no
  // match and send no click.
  if (!pressed) pressed = FindEventHandler<IPointerClickHandler>(hit);
  double now = Time::realtimeSinceStartup();
  if (pressed && Same(e.pointerPress, pressed) && now - e.clickTime < kMultiClickSeconds) {
    ++e.clickCount;
  } else {
    e.clickCount = 1;
  }
  e.clickTime = now;
  // Indexing creates a default entry for a new id; its time of -1 is what the time >= 0 test below
  // rules out.
  const LastRelease& last = lastReleases_[e.pointerId];
  const bool continuesRun = last.time >= 0.0 && now - last.time < kMultiClickSeconds &&
                            glm::distance(last.position, e.position) <= kMultiTapRadius;
  // Press at 5.0 s, release at 5.1, press again at 5.3 within the radius: 0.2 s is under the
  // limit, so tapStartTime stays 5.0. A second press at 5.5 would start a new run at 5.5.
  e.tapStartTime = continuesRun ? last.tapStartTime : now;
  e.pointerPress = pressed;
  e.rawPointerPress = hit;
  Node* dragger = FindEventHandler<IDragHandler>(hit);
  e.pointerDrag = dragger;
  if (dragger) {
    ExecuteEvent<IInitializePotentialDragHandler>(
        dragger, [&](IInitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(e); });
  }
}

void EventSystem::Drag(PointerEventData& e) {
  Node* dragger = e.pointerDrag.get();
  if (!dragger) return;
  bool justBegan = false;
  if (!e.dragging) {
    glm::vec2 d = e.position - e.pressPosition;
    float threshold = static_cast<float>(pixelDragThreshold);
    // Measured from the press, so slow movement adds up over frames. Squares are compared to avoid
    // a root: a move of (6, 8) gives 100, which is not below 10 * 10, so the drag begins.
    if (glm::dot(d, d) < threshold * threshold) return;
    ExecuteEvent<IBeginDragHandler>(dragger, [&](IBeginDragHandler& h) { h.OnBeginDrag(e); });
    e.dragging = true;
    justBegan = true;
  }
  // The widget that took the press is not the one being dragged: it lets go, without a click.
  if (e.pointerPress && e.pointerPress.get() != dragger) {
    Node* press = e.pointerPress.get();
    // Cleared before the up is sent, so Release finds no press and cannot send a second up or a
    // click.
    e.pointerPress = nullptr;
    e.rawPointerPress = nullptr;
    e.eligibleForClick = false;
    ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  }
  // With a threshold of 0 a drag can begin on a still frame, and justBegan makes sure it gets its
  // first OnDrag. pointerDrag is read again because handlers have run since.
  if (justBegan || e.delta != glm::vec2(0.0f)) {
    ExecuteEvent<IDragHandler>(e.pointerDrag.get(), [&](IDragHandler& h) { h.OnDrag(e); });
  }
}

void EventSystem::Release(PointerEventData& e, Node* hit, bool canceled) {
  e.pressed = false;
  // Cancels are recorded as well. Copying tapStartTime forward lets a run span more than two taps.
  lastReleases_[e.pointerId] = {Time::realtimeSinceStartup(), e.position, e.tapStartTime};
  Node* press = e.pointerPress.get();
  ExecuteEvent<IPointerUpHandler>(press, [&](IPointerUpHandler& h) { h.OnPointerUp(e); });
  Node* clickTarget = FindEventHandler<IPointerClickHandler>(hit);
  // The nearest click handler under the release must be the very node that took the press;
  // releasing on a button's label climbs to the button and counts. A widget that is its own
  // dragger stays eligible, so a drag released over it ends in a click and not a drop.
  if (!canceled && press && press == clickTarget && e.eligibleForClick) {
    ExecuteEvent<IPointerClickHandler>(press, [&](IPointerClickHandler& h) { h.OnPointerClick(e); });
  } else if (!canceled && e.pointerDrag && e.dragging) {
    ExecuteHierarchy<IDropHandler>(hit, [&](IDropHandler& h) { h.OnDrop(e); });
  }
  // Sent on cancel too, so a drag that began also gets its end.
  if (e.pointerDrag && e.dragging) {
    ExecuteEvent<IEndDragHandler>(e.pointerDrag.get(), [&](IEndDragHandler& h) { h.OnEndDrag(e); });
  }
  e.eligibleForClick = false;
  e.pointerPress = nullptr;
  e.rawPointerPress = nullptr;
  e.pointerDrag = nullptr;
  e.dragging = false;
}

void EventSystem::EnterExit(PointerEventData& e, Node* newEnter) {
  Node* old = e.pointerEnter.get();
  // Both may be null while hovered still holds nodes, when the widget under the pointer has gone;
  // those nodes are still owed their exits.
  if (old == newEnter && (old || e.hovered.empty())) return;

  // Everything from the old widget up to the first node both share is left.
  Node* common = nullptr;
  if (old && newEnter) {
    // For buttons A and B in one panel, moving from A to B finds the panel: A is exited, B
    // entered, and the panel hears nothing. Moving into a child of old finds old itself, so
    // nothing is exited.
    for (Node* a = old; a && !common; a = a->Parent()) {
      if (newEnter == a || newEnter->IsChildOf(a)) common = a;
    }
  }
  if (!old) {
    // The widget we were over is gone: leave every node still hovered.
    for (auto& h : std::vector<Ref<Node>>(e.hovered)) {
      if (Node* n = h.get())
        ExecuteEvent<IPointerExitHandler>(n, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    e.hovered.clear();
  } else {
    for (Node* t = old; t && t != common; t = t->Parent()) {
      std::erase_if(e.hovered, [&](const Ref<Node>& r) { return r.get() == t || !r; });
      ExecuteEvent<IPointerExitHandler>(t, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
  }
  e.pointerEnter = newEnter;
  if (!newEnter) {
    // The walk above follows today's parents, so nodes re-parented since they were entered can
    // remain. The loop runs over a copy because handlers receive e.
    for (auto& h : std::vector<Ref<Node>>(e.hovered)) {
      if (Node* n = h.get())
        ExecuteEvent<IPointerExitHandler>(n, [&](IPointerExitHandler& x) { x.OnPointerExit(e); });
    }
    e.hovered.clear();
    return;
  }
  std::vector<Node*> entered;
  // The chain is gathered before any handler runs, so a handler that re-parents a node cannot
  // change who is entered. The innermost node comes first.
  for (Node* t = newEnter; t && t != common; t = t->Parent()) entered.push_back(t);
  for (Node* t : entered) {
    e.hovered.push_back(t);
    ExecuteEvent<IPointerEnterHandler>(t, [&](IPointerEnterHandler& x) { x.OnPointerEnter(e); });
  }
}

bool EventSystem::IsPointerOverGameObject(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // Asks the last hit and not pointerEnter, which is already null for a touch that ended this
  // frame.
  return it != pointers_.end() && it->second.data.pointerCurrentRaycast.get() != nullptr;
}

bool EventSystem::PointerPosition(int pointerId, glm::vec2& out) const {
  auto it = pointers_.find(pointerId);
  if (it == pointers_.end()) return false;
  out = it->second.data.position;
  return true;
}

bool EventSystem::IsPointerPressed(int pointerId) const {
  auto it = pointers_.find(pointerId);
  return it != pointers_.end() && it->second.data.pressed;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
  auto it = pointers_.find(pointerId);
  // Map entries do not move when others are added, so the address holds until this pointer's
  // record is erased by Process or OnDisable.
  return it == pointers_.end() ? nullptr : &it->second.data;
}

void EventSystem::SetSelectedGameObject(Node* node) {
  Node* old = selected_.get();
  if (old == node) return;
  // Stored before the callbacks, so a handler that asks for the selection sees the new node.
  selected_ = node;
  if (old) ExecuteEvent<IDeselectHandler>(old, [](IDeselectHandler& h) { h.OnDeselect(); });
  if (node) ExecuteEvent<ISelectHandler>(node, [](ISelectHandler& h) { h.OnSelect(); });
}

}  // namespace ib
