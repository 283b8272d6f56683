#pragma once
// The in-level score bar: a fill bar with stars that counts points towards requiredScore and
// wins the level when the score is reached (a star lights, and further points are ignored
// until SetEmptyBar). The level controller sets the required score at every level load; the
// layouts drive the rest through their event lists. It stays shrunk away until ShowBar.

#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace ib {

class Image;
class Text;

class ProgressBarController : public Component {
  IB_COMPONENT(ProgressBarController)
 public:
  // The points still missing.
  Ref<Text> personsCounter;
  glm::vec4 lockedStarColor{0.55f, 0.55f, 0.6f, 1.0f};
  glm::vec4 reachedStarColor{1.0f, 0.8f, 0.15f, 1.0f};
  std::vector<Ref<Image>> stars;
  float requiredScore = 0.0f;
  float currentScore = 0.0f;
  Ref<Image> barFiller;
  Tween fillTween;
  // The next star to light.
  int currentPhaseIndex = 0;
  // Updates are ignored while set (the score was reached, or the bar is emptying).
  bool isTransitioning = false;

  void Fields(FieldVisitor& v) override;
  // Sets how many points win the level.
  void SetupBar(float totalElements);
  // Adds points (or sets the score, with set); reaching the required score wins the level, and
  // with endGame hides the bar too.
  void UpdateBar(float pointsToAdd, bool set, bool endGame);
  // Adds points (the form the layouts' event lists call).
  void AddPoints(float pointsToAdd);
  // Flashes the bar full, then drains it to an empty score; updates count again afterwards.
  void SetEmptyBar();
  void ShowBar();
  void HideProgressBar();
  // Every star goes back to locked.
  void SetStars();

 private:
  Tween Fill(float to, float duration);
};

}  // namespace ib
