#pragma once
// A bridge that slides back and forth across the level: each frame it closes a fifth of the
// way to its end point, and when it is there it turns round.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class BridgeAnimation : public Component {
  IB_COMPONENT(BridgeAnimation)
 public:
  float xMovement = 3.5f;
  float lerpFactor = 0.2f;
  float minDistance = 0.001f;
  glm::vec3 originalPosition{0.0f};
  glm::vec3 finalPosition{0.0f};
  glm::vec3 targetPosition{0.0f};
  bool goToOriginal = false;

  void Fields(FieldVisitor& v) override;
  // The two ends: where the bridge is laid out, and xMovement across from there.
  void Awake() override;
  void Update() override;
};

}  // namespace ib
