/*
 * Bar arithmetic and orientation helpers, free functions that keep no state of their own.
 */
#include "combat/BarValue.h"

#include <algorithm>

#include "platform/core/Node.h"
#include "platform/render/Camera.h"

namespace ib {

float BarValueAfter(float current, float decrease, float max) {
  // A negative max counts as 0, because clamp needs a high bound no lower than its low one.
  return std::clamp(current - decrease, 0.0f, std::max(max, 0.0f));
}

void FaceCamera(Node* bar, Ref<Camera>& camera) {
  if (!camera) camera = Camera::Main();
  if (!camera || !bar) return;
  bar->LookAt(camera->node()->Position(), glm::vec3(0.0f, 1.0f, 0.0f));
  bar->Rotate(glm::vec3(0.0f, 180.0f, 0.0f));
}

}  // namespace ib
