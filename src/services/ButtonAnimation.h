#pragma once
// Grows a button while the finger is on it and tints its background, and shrinks it back when
// the finger leaves. A disabled button stays as it is.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Image.h"

namespace ib {

class ButtonAnimation : public Component {
  IB_COMPONENT(ButtonAnimation)
 public:
  // The node that grows (the component's own when unset) and the image that is tinted.
  Ref<Node> button;
  Ref<Image> bg;
  glm::vec4 initialColor{1.0f};
  glm::vec4 finalColor{1.0f};
  bool changeColor = true;
  // Shrinks back as soon as it has grown (a tap's flash rather than a hold).
  bool instantDisable = false;
  bool isDisabled = false;
  bool animated = false;
  glm::vec3 initialScale{1.0f};

  static constexpr float kGrowth = 0.25f;
  static constexpr float kTime = 0.25f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;

  // Switches the animation on or off; animate shrinks the button back to its size.
  void EnableAnimation(bool enable, bool animate);
  // The finger came onto the button: it grows.
  void OnPointerEnter();
  // The finger left: it shrinks back.
  void OnPointerExit();
  // Back to its size and colour.
  void GoBackInitialState();

 private:
  Node* Target() const;
  void ShrinkBack();
};

}  // namespace ib
