#pragma once
// The loading bar of the start-up scene, fed by the services' loading sequence while the game
// scene loads: the filling bar grows across the background bar with the progress.

#include "platform/core/Component.h"

namespace ib {

class Image;

class LoadingManager : public Component {
  IB_COMPONENT(LoadingManager)
 public:
  // Out of line, so the image references need only their declarations here.
  LoadingManager();
  ~LoadingManager() override;

  Ref<Image> bgBar;
  Ref<Image> fillingBar;
  // The background bar's width, taken at creation.
  float barSize = 0.0f;
  float progress = 0.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Fills the bar to this fraction (clamped to 0..1); its height stays.
  void SetProgress(float value);
};

}  // namespace ib
