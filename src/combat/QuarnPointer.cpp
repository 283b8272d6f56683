/*
 * Swings the node about its pivot by adding a small turn each frame, keeping its distance from the
 * pivot.
 */
#include "combat/QuarnPointer.h"

#include <cmath>

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace ib {

IB_REGISTER_COMPONENT(QuarnPointer);

void QuarnPointer::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("pivot", pivot);
  v.Field("range", range);
  v.Field("speed", speed);
}

void QuarnPointer::Awake() { node()->SetEulerAngles({0.0f, 0.0f, -30.0f}); }

void QuarnPointer::Update() {
  if (!pivot) return;
  // This is a step, not an angle: the steps follow a sine, so with a range of 10 they add up to a
  // swing of about 2 * 10 / 20 = 1 degree.
  const float degrees = std::sin(20.0f * static_cast<float>(Time::time())) * range * Time::deltaTime();
  const glm::quat turn = glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 0.0f, 1.0f));
  const glm::vec3 centre = pivot->Position();
  node()->SetPositionAndRotation(centre + turn * (node()->Position() - centre), turn * node()->Rotation());
}

}  // namespace ib
