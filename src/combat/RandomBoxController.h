#pragma once
// A box that breaks like a crate and releases one of its possible contents, chosen at random.
// It puffs no effects.

#include <vector>

#include "combat/CrateController.h"

namespace ib {

class RandomBoxController : public CrateController {
  IB_COMPONENT(RandomBoxController)
 public:
  std::vector<TemplateRef> posibleContent;

  void Fields(FieldVisitor& v) override;

 protected:
  Task EndSequenceTask(bool delay) override;
};

}  // namespace ib
