#pragma once
// The deck of a moving bridge: a hero that steps on rides along (it becomes a child of the
// bridge and moves by its transform instead of its body) until its last shape steps off.

#include "platform/core/Component.h"

namespace ib {

class StickmanDefender;

class BridgeController : public Component {
  IB_COMPONENT(BridgeController)
 public:
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  // A bridge that goes while carrying the hero puts it down first.
  void OnDestroy() override;

 private:
  static StickmanDefender* HeroOf(Collider* other);
  void Release();
  Ref<StickmanDefender> rider_;
  int riderShapes_ = 0;
};

}  // namespace ib
