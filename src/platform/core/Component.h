#pragma once
// A behaviour attached to a node. The engine calls its hooks in the documented frame order.

#include <string>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"
#include "platform/core/Sequence.h"

namespace ib {

class Engine;
class Node;
class Collision;
class Collider;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // The registered class name, as templates name it.
  virtual const char* TypeName() const = 0;
  // The serialisable fields of this class (call the base class's first).
  virtual void Fields(FieldVisitor& v);
  // Called on the copy after a clone copied the fields, for state that is not a field.
  virtual void OnCloned(const Component& source) { (void)source; }

  // Lifecycle hooks.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  // Physics hooks; the collision tells the other body.
  virtual void OnCollisionEnter(const Collision& c) { (void)c; }
  virtual void OnCollisionStay(const Collision& c) { (void)c; }
  virtual void OnCollisionExit(const Collision& c) { (void)c; }
  virtual void OnTriggerEnter(Collider* other) { (void)other; }
  virtual void OnTriggerStay(Collider* other) { (void)other; }
  virtual void OnTriggerExit(Collider* other) { (void)other; }
  // The application went to the background (true) or came back (false).
  virtual void OnApplicationPause(bool paused) { (void)paused; }

  Node* node() const { return node_; }
  // The engine whose scene holds the component's node; null outside every scene.
  Engine* engine() const;
  bool enabled() const { return enabled_; }
  // Switches the component on or off (OnEnable/OnDisable when its node is active).
  void SetEnabled(bool on);
  // Enabled and on an active node.
  bool isActiveAndEnabled() const;
  bool IsDestroyed() const { return destroyed_; }

  // Starts a timed sequence owned by this component; it runs at once up to its first wait and
  // ends when the node is deactivated or the component destroyed.
  SequenceHandle StartSequence(Task task);
  // Ends one sequence of this component.
  void StopSequence(SequenceHandle& handle);
  // Ends every sequence this component owns.
  void StopAllSequences();

  // Convenience lookups on the component's node.
  template <class T>
  T* GetComponent() const;
  template <class T>
  T* GetComponentInParent() const;
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;

 private:
  friend class Node;
  friend class Engine;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;  // OnEnable ran and OnDisable has not
  bool destroyed_ = false;
  int liveSlot_ = -1;
  int sequences_ = 0;
  friend class SequenceScheduler;
};

// Inside a component class: names it for the registry.
#define IB_COMPONENT(T)                                     \
 public:                                                    \
  static constexpr const char* kTypeName = #T;              \
  const char* TypeName() const override { return kTypeName; }

}  // namespace ib
