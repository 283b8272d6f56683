#pragma once
// A trigger volume that raises events laid out with it: on entering, on every step of staying,
// on leaving. With callOnce the entering and the leaving lists are raised once each.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class QuarnTrigger : public Component {
  IB_COMPONENT(QuarnTrigger)
 public:
  Event<> onTriggerEnter;
  Event<> onTriggerStay;
  Event<> onTriggerExit;
  bool callOnce = true;
  bool alreadyCalled = false;
  bool alreadyCalledExit = false;

  void Fields(FieldVisitor& v) override;
  // Its own shapes become trigger volumes.
  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
};

}  // namespace ib
