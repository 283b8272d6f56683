#pragma once
// Event lists: listeners added from code, and calls listed in templates that name a node, a
// component class and one of its registered operations (with an optional argument).

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

namespace ib {

class Node;

// One call listed in a template: target node, component class ("" for the node itself, whose
// operation "SetActive" takes true or false), operation name and argument text. With inParents
// the component is looked for on the target and then on the nodes above it, so a template's
// button can call the controller of whatever it is placed under ("target": ".").
struct PersistentCall {
  Ref<Node> target;
  std::string component;
  std::string method;
  std::string arg;
  bool inParents = false;
  void Fields(FieldVisitor& v);
  // Runs the call; logs and skips when the target or the operation is missing.
  void Invoke() const;
};

template <class... Args>
class Event {
 public:
  using IsEvent = void;
  using Listener = std::function<void(Args...)>;

  // Adds a listener; the number it returns removes it again.
  int AddListener(Listener l) {
    listeners_.push_back({nextId_, std::move(l)});
    return nextId_++;
  }
  void RemoveListener(int id) {
    std::erase_if(listeners_, [&](auto& p) { return p.first == id; });
  }
  void RemoveAllListeners() { listeners_.clear(); }
  std::size_t ListenerCount() const { return listeners_.size() + calls.size(); }

  // Calls every listener, code listeners first, then the template's calls.
  void Invoke(Args... args) const {
    auto copy = listeners_;
    for (auto& [id, l] : copy) l(args...);
    for (const PersistentCall& c : calls) c.Invoke();
  }

  std::vector<PersistentCall> calls;

 private:
  std::vector<std::pair<int, Listener>> listeners_;
  int nextId_ = 1;
};

}  // namespace ib
