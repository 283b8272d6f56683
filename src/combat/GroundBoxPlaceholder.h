#pragma once
// A spot in a layout that takes the level's ground box (the level controller's
// groundBoxTemplate), set a little below the spot so its top is level with the ground.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class GroundBoxPlaceholder : public Component {
  IB_COMPONENT(GroundBoxPlaceholder)
 public:
  glm::vec3 positionOffset{0.0f, -0.37f, 0.0f};

  void Fields(FieldVisitor& v) override;
  // Started once the layout is in place, so the level controller is known.
  void Start() override;
};

}  // namespace ib
