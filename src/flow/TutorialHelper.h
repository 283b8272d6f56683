#pragma once
// A point of a level layout where the movement hint shows: while the hero in play is within
// minDistanceToShowTutorial of it, the point is on the screen, and the player is in the first
// pass through the levels, the screen flow keeps the hint up.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class TutorialHelper : public Component {
  IB_COMPONENT(TutorialHelper)
 public:
  bool showsTutorial = true;
  float minDistanceToShowTutorial = 3.5f;

  void Fields(FieldVisitor& v) override;
  void Update() override;
  // Keeps the movement hint up while the hero in play is within minDistance of the point, the
  // point is on the screen and the player is in the first pass (level targets ask it too).
  static void AskForHintNear(const glm::vec3& point, float minDistance);
};

}  // namespace ib
