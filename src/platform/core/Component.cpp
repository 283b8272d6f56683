/*
 * Passes a component's enabling and timed sequences on to the engine whose scene holds its node;
 * without a node or an engine, no hook runs and no sequence starts.
 */
#include "platform/core/Component.h"

#include "platform/core/Engine.h"
#include "platform/core/Node.h"

namespace ib {

Component::~Component() {
  if (sequences_ > 0) {
    if (Engine* e = engine()) e->Sequences().StopAll(this);
  }
}

Engine* Component::engine() const { return node_ ? node_->engine() : nullptr; }

void Component::Fields(FieldVisitor& v) { v.Field("enabled", enabled_); }

void Component::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Engine* e = engine();
  // On an inactive node only the flag changes; ActivateComponent reads it later, when the node
  // wakes.
  if (!e || !node_->activeInHierarchy()) return;
  if (on) {
    e->ActivateComponent(this);
  } else {
    e->DeactivateComponent(this);
  }
}

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && node_ && node_->activeInHierarchy();
}

SequenceHandle Component::StartSequence(Task task) {
  // An empty handle is the answer when the component cannot run sequences.
  if (!node_ || !node_->activeInHierarchy() || destroyed_) return {};
  Engine* e = engine();
  if (!e) return {};
  return e->Sequences().Start(this, std::move(task));
}

void Component::StopSequence(SequenceHandle& handle) {
  if (!handle.valid()) return;
  if (Engine* e = engine()) e->Sequences().Stop(handle.id);
  handle = {};
}

void Component::StopAllSequences() {
  if (Engine* e = engine()) e->Sequences().StopAll(this);
}

}  // namespace ib
