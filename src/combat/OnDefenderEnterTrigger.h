#pragma once
// A zone across the path that the hero walks into: a wave zone wakes the next wave, a finish
// line wins the level. Only the hero's own body shapes count (not its limbs or weapon, not an
// enemy), and a zone fires once per level.

#include "platform/core/Component.h"

namespace ib {

class OnDefenderEnterTrigger : public Component {
  IB_COMPONENT(OnDefenderEnterTrigger)
 public:
  bool isFinishLine = false;
  bool alreadyCalled = false;

  void Fields(FieldVisitor& v) override;
  // A finish line is twice as wide as it is laid out, so it spans the whole path.
  void Awake() override;
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace ib
