#pragma once
// The preview camera that shows the kept hero beside the draw zone; it can light up a few
// background pieces of its own.

#include <vector>

#include "platform/core/Component.h"

namespace ib {

class PreviewCamController : public Component {
  IB_COMPONENT(PreviewCamController)
 public:
  std::vector<Ref<Node>> backgroundElements;

  void Fields(FieldVisitor& v) override;
  void ActivateBackgroundElements();
  void DeactivateBackgroundElements();
};

}  // namespace ib
