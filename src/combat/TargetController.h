#pragma once
// A plain target: every shot that touches it counts as a hit and is used up; when no hits are
// left it leaves the level's targets, puffs its effects and goes after a short wait. The blink
// of a hit is a listener of OnPlayerTargetHit laid out with the target (MakeBlinkEffects).

#include <glm/glm.hpp>

#include "combat/PlayerTarget.h"

namespace ib {

class Collider;

class TargetController : public PlayerTarget {
  IB_COMPONENT(TargetController)
 public:
  float waitTimeUntilDestroy = 0.3f;
  bool showsTutorial = true;
  float minDistanceToShowTutorial = 10.0f;
  bool hittable = true;
  // The blink of a hit: the colour and the seconds of each half.
  glm::vec4 targetColor{1.0f, 1.0f, 1.0f, 1.0f};
  float blinkTime = 0.08f;

  void Fields(FieldVisitor& v) override;
  // In the first pass through the levels, a target in sight near the hero brings up the
  // finger hint.
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  // A piercing shot passes as a trigger; it hits all the same.
  void OnTriggerEnter(Collider* other) override;

  // Flashes every renderer of the target to targetColor and back.
  void MakeBlinkEffects();

 private:
  void OnShotTouch(Node* shot);
  Task EndSequence();
  bool ending_ = false;
};

}  // namespace ib
