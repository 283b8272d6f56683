/*
 * Turns its node about the z axis by real time, so it keeps spinning while game time is paused.
 */
#include "platform/ui/Spinner.h"

#include <glm/gtc/quaternion.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"

namespace ib {

IB_REGISTER_COMPONENT(Spinner);

void Spinner::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("degreesPerSecond", degreesPerSecond);
}

void Spinner::Update() {
  const float turn = glm::radians(degreesPerSecond * Time::unscaledDeltaTime());
  // At 180 degrees per second, a 0.02 s frame adds 3.6 degrees.
  node()->SetLocalRotation(glm::angleAxis(turn, glm::vec3(0.0f, 0.0f, 1.0f)) * node()->LocalRotation());
}

}  // namespace ib
