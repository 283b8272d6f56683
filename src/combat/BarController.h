#pragma once
// A points bar in the world that faces the camera (the power-up bar extends it): its pivot's
// X scale shows what is left.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace ib {

class BarController : public Component {
  IB_COMPONENT(BarController)
 public:
  float maxPoints = 100.0f;
  float currentPoints = 100.0f;
  Ref<Node> barPivot;
  Ref<Renderer> foregroundSpriteBar;
  Ref<Renderer> backgorundSpriteBar;
  Event<> OnReachedZeroPoints;
  Ref<Camera> mainCamera;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  // Back to full at once.
  void ResetBar();
  // A full bar of this many points.
  void SetPoints(float points);
  // Shows what is left of a running time: (max - current) / max.
  void SetBarValueNormalized(float currentValue, float maxValue);
  // Takes this many points off (a negative amount adds).
  void DecreasePoints(float decrease);
  // The fill colour.
  void SetColor(const glm::vec4& color);
  // Hides the bar.
  void Hide();
};

}  // namespace ib
