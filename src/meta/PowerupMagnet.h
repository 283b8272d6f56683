#pragma once
// The coin magnet: while it runs, a sphere of `range` goes with the hero, and every coin lying
// inside it flies to the hero at attractSpeed (metres a second) until it is collected. The
// sphere follows the hero's feet instead of hanging under the hero: a sphere under the hero
// would be part of the hero's own body, and coins would count it as the hero touching them.

#include <vector>

#include "meta/Powerup.h"

namespace ib {

class SphereCollider;

class PowerupMagnet : public Powerup {
  IB_COMPONENT(PowerupMagnet)
 public:
  float range = 2.0f;
  float attractSpeed = 2.0f;
  // The sphere (carrying MagnetTrigger), shown while the magnet runs.
  Ref<Node> magnetTrigger;
  bool isActive = false;

  void Fields(FieldVisitor& v) override;
  // Follows the hero and pulls the coins in range.
  void Update() override;

  // The coins being pulled now.
  std::size_t PulledCount() const { return pulled_.size(); }

 protected:
  void StartEffect() override;
  void EndEffect() override;

 private:
  void FindCoins(const glm::vec3& centre);
  std::vector<Ref<Node>> pulled_;
};

}  // namespace ib
