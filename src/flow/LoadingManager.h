#pragma once
// The loading bar of the start-up scene, fed by the services' loading sequence. For now it
// keeps the last progress it was given; the bar images come with the user interface.

#include "platform/core/Component.h"

namespace ib {

class LoadingManager : public Component {
  IB_COMPONENT(LoadingManager)
 public:
  float progress = 0.0f;
  // Fills the bar to this fraction (clamped to 0..1).
  void SetProgress(float value);
};

}  // namespace ib
