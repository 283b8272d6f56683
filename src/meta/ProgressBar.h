#pragma once
// The level's score bar; the level controller sets how many points win the level.

#include "platform/core/Component.h"

namespace ib {

class ProgressBar : public Component {
  IB_COMPONENT(ProgressBar)
 public:
  float requiredScore = 0.0f;
  float currentScore = 0.0f;
  void Fields(FieldVisitor& v) override;
  // Sets how many points win the level.
  void SetupBar(float totalElements);
};

}  // namespace ib
