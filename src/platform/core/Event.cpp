/*
 * Carries out a call that a template describes as text. The target node is either switched itself,
 * when no component is named, or searched for a component, whose registered operation then runs
 * with the argument. Calls that cannot be resolved are logged and skipped.
 */
#include "platform/core/Event.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace ib {

void PersistentCall::Fields(FieldVisitor& v) {
  v.Field("target", target);
  v.Field("component", component);
  v.Field("method", method);
  v.Field("arg", arg);
  v.Field("inParents", inParents);
}

void PersistentCall::Invoke() const {
  Node* n = target.get();
  if (!n) {
    Log::Warning("An event call to " + component + "." + method + " has no target");
    return;
  }
  if (component.empty()) {
    if (method == "SetActive") {
      n->SetActive(arg == "true" || arg == "1");
    } else {
      Log::Warning("Nodes have no operation " + method);
    }
    return;
  }
  Component* c = nullptr;
  // Without inParents the search ends after the target; with it, the nearest node with a match
  // wins.
  for (Node* at = n; at && !c; at = inParents ? at->Parent() : nullptr) {
    c = at->GetComponent(component);
    if (!c) {
      // A derived class may stand where the base class is named.
      for (auto& comp : at->Components()) {
        // This match goes by the operation alone, searched on the component's class and its
        // registered bases.
        if (ComponentRegistry::FindMethod(comp->TypeName(), method)) {
          c = comp.get();
          break;
        }
      }
    }
  }
  if (!c) {
    Log::Warning("Node " + n->name() + " has no " + component + " for the event call " + method);
    return;
  }
  const ComponentRegistry::Method* m = ComponentRegistry::FindMethod(c->TypeName(), method);
  if (!m) {
    Log::Warning(std::string(c->TypeName()) + " has no operation " + method + " for event lists");
    return;
  }
  // Converting the argument can throw, as std::stoi does on "abc" for an int operation; catching
  // it lets the remaining calls of the list run.
  try {
    (*m)(c, arg);
  } catch (const std::exception& e) {
    Log::Error("Event call " + component + "." + method + " failed: " + e.what());
  }
}

}  // namespace ib
