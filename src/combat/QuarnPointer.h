#pragma once
// A pointing hand that wiggles about its pivot (a hint in the level).

#include "platform/core/Component.h"

namespace ib {

class QuarnPointer : public Component {
  IB_COMPONENT(QuarnPointer)
 public:
  Ref<Node> pivot;
  float range = 10.0f;
  float speed = 100.0f;  // kept for the layouts; the wiggle has its own pace

  void Fields(FieldVisitor& v) override;
  // Starts tilted 30 degrees.
  void Awake() override;
  void Update() override;
};

}  // namespace ib
