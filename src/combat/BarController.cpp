/*
 * Keeps a point count and shows it as the horizontal scale of a pivot node, tweened to the
 * fraction that remains. SetPoints sets both counts and looks up the camera that Update hands to
 * FaceCamera each frame. DecreasePoints works from those counts, so they must be set before it
 * runs.
 */
#include "combat/BarController.h"

#include "combat/BarValue.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(BarController);

IB_AT_STARTUP(RegisterBarControllerCalls) {
  RegisterMethod<BarController>("ResetBar", &BarController::ResetBar);
  RegisterMethod<BarController>("Hide", &BarController::Hide);
}

void BarController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("maxPoints", maxPoints);
  v.Field("currentPoints", currentPoints);
  v.Field("barPivot", barPivot);
  v.Field("foregroundSpriteBar", foregroundSpriteBar);
  v.Field("backgorundSpriteBar", backgorundSpriteBar);
  v.Field("OnReachedZeroPoints", OnReachedZeroPoints);
}

void BarController::Update() { FaceCamera(node(), mainCamera); }

void BarController::ResetBar() {
  currentPoints = maxPoints;
  if (barPivot) DOScaleX(barPivot.get(), 1.0f, 0.01f);
}

void BarController::SetPoints(float points) {
  maxPoints = currentPoints = points;
  mainCamera = Camera::Main();
}

void BarController::SetBarValueNormalized(float currentValue, float maxValue) {
  maxPoints = maxValue;
  // Here currentValue is the amount used up, not the amount left: 30 of 100 scales the pivot to
  // 0.7. currentPoints is left as it was.
  if (barPivot && maxValue > 0.0f) DOScaleX(barPivot.get(), (maxValue - currentValue) / maxValue, 0.3f);
}

void BarController::DecreasePoints(float decrease) {
  const float shown = BarValueAfter(currentPoints, decrease, maxPoints);
  // A maximum of zero or less gives scale 0, which avoids dividing by zero.
  if (barPivot) DOScaleX(barPivot.get(), maxPoints > 0.0f ? shown / maxPoints : 0.0f, 0.3f);
  if (shown == 0.0f) OnReachedZeroPoints.Invoke();
  currentPoints = shown;
}

void BarController::SetColor(const glm::vec4& color) {
  if (foregroundSpriteBar) foregroundSpriteBar->material()->SetColor(color);
}

void BarController::Hide() { node()->SetActive(false); }

}  // namespace ib
