/*
 * Forwards trigger events to the event lists set on the component, whichever collider caused them,
 * and limits entering and leaving to one call each when callOnce is set.
 */
#include "combat/QuarnTrigger.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(QuarnTrigger);

void QuarnTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("onTriggerEnter", onTriggerEnter);
  v.Field("onTriggerStay", onTriggerStay);
  v.Field("onTriggerExit", onTriggerExit);
  v.Field("callOnce", callOnce);
  v.Field("alreadyCalled", alreadyCalled);
  v.Field("alreadyCalledExit", alreadyCalledExit);
}

void QuarnTrigger::Awake() {
  if (Collider* shape = node()->GetComponent<Collider>()) shape->SetIsTrigger(true);
}

void QuarnTrigger::OnTriggerEnter(Collider*) {
  if (callOnce && alreadyCalled) return;
  // Marked before the event is raised, so a listener that leads back here finds the call already
  // used. The leaving event has its own flag and can still fire.
  alreadyCalled = true;
  onTriggerEnter.Invoke();
}

void QuarnTrigger::OnTriggerStay(Collider*) { onTriggerStay.Invoke(); }

void QuarnTrigger::OnTriggerExit(Collider*) {
  if (callOnce && alreadyCalledExit) return;
  alreadyCalledExit = true;
  onTriggerExit.Invoke();
}

}  // namespace ib
