#pragma once
// A coin lying in a level. When the hero touches it, it puffs, buzzes and flies to the coin
// counter in the top corner of the screen. The coin is granted the moment it is picked up and
// the counter shows it when it arrives, so a coin in the air when the hero dies, the level
// ends or the game is killed is never lost nor paid twice. Level layouts show, hide and (on a
// replayed bonus level) remove coins.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class BoxCollider;

class QuarnCoin : public Component {
  IB_COMPONENT(QuarnCoin)
 public:
  bool alreadyPicked = false;
  // A flat shadow kept on the ground under the coin (optional).
  Ref<Node> shadow;
  glm::vec3 lastPosition{0.0f};
  glm::vec3 up{0.0f, 1.0f, 0.0f};

  // How the coin moves: it drops onto the ground when shown, and flies at this speed (units a
  // second, in the camera's space) to a point this far in front of the camera, arriving once
  // it is this close.
  static constexpr float kDropTime = 0.3f;
  static constexpr float kFlightSpeed = 6.0f;
  static constexpr float kFlightDepth = 8.0f;
  static constexpr float kArrivalDistance = 0.5f;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void Update() override;
  void OnTriggerEnter(Collider* other) override;
  void OnDisable() override;

  // Makes the pick-up volume size wide and deep and 3.25 times size tall (coin bundles).
  void MakeBiggerCollider(float size);
  // True while the coin flies to the counter.
  bool flying() const { return flying_; }

 private:
  Task DropToGround();
  Task FlyToCounter();
  void Arrive();
  BoxCollider* Volume() const;
  bool flying_ = false;
};

}  // namespace ib
