#pragma once
// A highlight over the draw zone: shown at a point, it lifts the draw zone's masks so the
// highlighted place can be touched; hidden, it puts them back.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class TutorialController : public Component {
  IB_COMPONENT(TutorialController)
 public:
  // Shows the highlight at this anchored position and lifts the masks.
  void SetTutorialMask(glm::vec2 position);
  // Puts the masks back and hides the highlight.
  void HideTutorial();
};

}  // namespace ib
