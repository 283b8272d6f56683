#pragma once
// The health bar in the world above a fighter. It always faces the camera; its pivot's X scale
// shows current of max, and the fill turns to the low-health colour below a fraction of it.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"

namespace ib {

class HealthBarController : public Component {
  IB_COMPONENT(HealthBarController)
 public:
  float maxHealth = 100.0f;
  float currentHealth = 100.0f;
  Ref<Node> healthBarPivot;
  Ref<Renderer> healthSpriteBar;
  Ref<Renderer> healthFrameBar;
  Event<> OnReachedZeroHealth;
  Ref<Camera> mainCamera;
  float normalizedMinHealthForTargetColor = 0.2f;
  glm::vec4 targetColor{1.0f, 0.0f, 0.0f, 1.0f};
  glm::vec4 originalColor{0.0f, 1.0f, 0.0f, 1.0f};

  void Fields(FieldVisitor& v) override;
  void Update() override;

  // A full bar for this much health.
  void SetHealth(float health);
  // Takes this much off the shown value (a negative amount raises it).
  void DecreaseHealth(float decrease);
  // Back to full at once, in the normal colour.
  void ResetHealth();
  void SetOriginalColor();
  void SetTargetColor();
  // Hides the bar.
  void Hide();

 private:
  void SetFill(const glm::vec4& color);
};

}  // namespace ib
