/*
 * Exposes a required and a current score as component fields; SetupBar replaces the requirement
 * and leaves the current score alone.
 */
#include "meta/ProgressBar.h"

#include "platform/core/ComponentRegistry.h"

namespace ib {

IB_REGISTER_COMPONENT(ProgressBar);

void ProgressBar::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("requiredScore", requiredScore);
  v.Field("currentScore", currentScore);
}

void ProgressBar::SetupBar(float totalElements) { requiredScore = totalElements; }

}  // namespace ib
