#pragma once
// Marks an attach point of a fighter template with the body part it stands for. Rigging uses
// the fighter's ordered list of attach points by position; this role is what a designer reads.

#include "flow/GameTypes.h"
#include "platform/core/Component.h"

namespace ib {

class DrawPoint : public Component {
  IB_COMPONENT(DrawPoint)
 public:
  BodyPart bodyPart = BodyPart::NONE;

  void Fields(FieldVisitor& v) override;
};

}  // namespace ib
