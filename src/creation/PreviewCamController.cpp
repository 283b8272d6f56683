/*
 * Switches the listed background nodes on or off together; both methods set a fixed state rather
 * than toggle it, and skip empty references in the list.
 */
#include "creation/PreviewCamController.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(PreviewCamController);

void PreviewCamController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("backgroundElements", backgroundElements);
}

void PreviewCamController::ActivateBackgroundElements() {
  for (auto& n : backgroundElements) {
    if (n) n->SetActive(true);
  }
}

void PreviewCamController::DeactivateBackgroundElements() {
  for (auto& n : backgroundElements) {
    if (n) n->SetActive(false);
  }
}

}  // namespace ib
