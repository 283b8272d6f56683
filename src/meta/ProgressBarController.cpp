/*
 * Counts points towards a required score, shows the ratio as a fill amount and ends the level as
 * won when the goal is reached. Points enter through AddPoints and UpdateBar, which then shuts
 * itself off with isTransitioning; SetEmptyBar drains the bar and lets points in again. SetupBar
 * has to run before the first points, because with zero required the first update already wins.
 */
#include "meta/ProgressBarController.h"

#include <algorithm>
#include <cmath>

#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/tween/NodeTweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(ProgressBarController);

IB_AT_STARTUP(RegisterProgressBarCalls) {
  RegisterMethod<ProgressBarController, float>("SetupBar", &ProgressBarController::SetupBar);
  RegisterMethod<ProgressBarController, float>("AddPoints", &ProgressBarController::AddPoints);
  RegisterMethod<ProgressBarController>("SetEmptyBar", &ProgressBarController::SetEmptyBar);
  RegisterMethod<ProgressBarController>("ShowBar", &ProgressBarController::ShowBar);
  RegisterMethod<ProgressBarController>("HideProgressBar", &ProgressBarController::HideProgressBar);
  RegisterMethod<ProgressBarController>("SetStars", &ProgressBarController::SetStars);
}

void ProgressBarController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("personsCounter", personsCounter);
  v.Field("lockedStarColor", lockedStarColor);
  v.Field("reachedStarColor", reachedStarColor);
  v.Field("stars", stars);
  v.Field("requiredScore", requiredScore);
  v.Field("currentScore", currentScore);
  v.Field("barFiller", barFiller);
  v.Field("currentPhaseIndex", currentPhaseIndex);
  v.Field("isTransitioning", isTransitioning);
}

void ProgressBarController::SetupBar(float totalElements) { requiredScore = totalElements; }

// Kills the running fill first, so two tweens never drive the amount together. The tween is
// returned so that SetEmptyBar can chain an ease and a completion step onto it.
Tween ProgressBarController::Fill(float to, float duration) {
  fillTween.Kill();
  if (Image* filler = barFiller.get()) fillTween = DOFillAmount(filler, to, duration);
  return fillTween;
}

void ProgressBarController::UpdateBar(float pointsToAdd, bool set, bool endGame) {
  if (isTransitioning) return;
  // With 10 required and 8 scored, adding 5 gives 10 and adding -20 gives 0. The inner max keeps
  // the upper bound from dropping below the lower one, which std::clamp does not allow.
  currentScore = std::clamp(set ? pointsToAdd : currentScore + pointsToAdd, 0.0f, std::max(requiredScore, 0.0f));
  Fill(requiredScore > 0.0f ? currentScore / requiredScore : 1.0f, 0.2f);
  if (personsCounter) {
    // Both scores lose their fraction before the subtraction: 10 required and 7.5 scored shows 3
    // missing.
    const int missing = static_cast<int>(std::trunc(requiredScore)) - static_cast<int>(currentScore);
    personsCounter->SetText(std::to_string(missing));
  }
  if (currentScore < requiredScore) return;
  if (currentPhaseIndex >= 0 && currentPhaseIndex < static_cast<int>(stars.size())) {
    if (Image* star = stars[static_cast<std::size_t>(currentPhaseIndex)].get()) star->SetColor(reachedStarColor);
  }
  // Set before EndGame, so points that arrive while the level is ending change nothing. The index
  // moves on as well, so the next full bar lights the next star, or none once the index is past
  // the list.
  isTransitioning = true;
  currentPhaseIndex += 1;
  if (GameManager* gm = GameManager::get()) gm->EndGame(true);
  if (endGame) HideProgressBar();
}

void ProgressBarController::AddPoints(float pointsToAdd) { UpdateBar(pointsToAdd, false, false); }

void ProgressBarController::SetEmptyBar() {
  Ref<ProgressBarController> self(this);
  // Two chained tweens: 0.05 seconds up to full, then 0.5 seconds down to empty. The score is
  // zeroed between them, and updates count again only after the second.
  Fill(1.0f, 0.05f).SetEase(Ease::Linear).OnComplete([self] {
    if (!self) return;
    self->currentScore = 0.0f;
    self->Fill(0.0f, 0.5f).SetEase(Ease::InSine).OnComplete([self] {
      if (self) self->isTransitioning = false;
    });
  });
  // Without a filler there is nothing to watch: the bar is empty at once.
  if (!barFiller) {
    currentScore = 0.0f;
    isTransitioning = false;
  }
}

void ProgressBarController::ShowBar() { DOScale(node(), 1.0f, 0.25f); }

void ProgressBarController::HideProgressBar() {
  DOScale(node(), 0.0f, 0.15f);
  Log::Info("Hide bar");
}

void ProgressBarController::SetStars() {
  for (const Ref<Image>& star : stars) {
    if (star) star->SetColor(lockedStarColor);
  }
}

}  // namespace ib
