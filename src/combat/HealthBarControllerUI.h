#pragma once
// The hero's health bar on the screen: a filled image that pops up when set and shrinks away
// when it reaches zero.

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/Image.h"

namespace ib {

class HealthBarControllerUI : public Component {
  IB_COMPONENT(HealthBarControllerUI)
 public:
  Ref<Image> healthImage;
  float maxHealth = 100.0f;
  float currentHealth = 100.0f;
  Event<> OnReachedZeroHealth;

  void Fields(FieldVisitor& v) override;
  // The bar goes away by itself when it reaches zero.
  void Awake() override;

  // A full bar for this much health, popping up.
  void SetHealth(float health);
  // Takes this much off the shown value (a negative amount raises it).
  void DecreaseHealth(float decrease);
  // Shrinks the bar away, then hides it.
  void Deactivate();
};

}  // namespace ib
