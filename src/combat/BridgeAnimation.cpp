/*
 * Moves a node between two points along world X by easing toward targetPosition and swapping the
 * target on arrival. Awake has to run before Update, since it derives both ends from where the
 * node then is.
 */
#include "combat/BridgeAnimation.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(BridgeAnimation);

void BridgeAnimation::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("xMovement", xMovement);
  v.Field("lerpFactor", lerpFactor);
  v.Field("minDistance", minDistance);
  v.Field("originalPosition", originalPosition);
  v.Field("finalPosition", finalPosition);
  v.Field("targetPosition", targetPosition);
  v.Field("goToOriginal", goToOriginal);
}

void BridgeAnimation::Awake() {
  originalPosition = node()->Position();
  finalPosition = originalPosition + glm::vec3(xMovement, 0.0f, 0.0f);
  targetPosition = finalPosition;
}

void BridgeAnimation::Update() {
  // With a factor of 0.2 a gap of 3.5 becomes 2.8, then 2.24, and never quite 0. That is why
  // arrival is judged by minDistance, which 0.001 puts about 37 frames away.
  const glm::vec3 position = glm::mix(node()->Position(), targetPosition, lerpFactor);
  node()->SetPosition(position);
  if (glm::distance(position, targetPosition) < minDistance) {
    targetPosition = goToOriginal ? originalPosition : finalPosition;
    goToOriginal = !goToOriginal;
  }
}

}  // namespace ib
