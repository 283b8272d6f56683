#pragma once
// The shooter: it stands where it appears and, whenever the hero is within its detection
// radius, fires a volley through every muzzle at once: a random pause, a squash and blink that
// warn of the shot (with loadsBeforShooting), the bullets flying out from its middle through
// each muzzle, a cooldown, then a quarter turn about the vertical axis. With four muzzles on
// its sides it sprays a cross of bullets, turned a quarter further every volley. It never
// turns toward the hero by itself.
//
// A shooter whose template has no muzzles says so once and fights as a plain stickman.

#include <vector>

#include <glm/glm.hpp>

#include "combat/SimpleShootingWeapon.h"
#include "combat/StickmanEnemy.h"

namespace ib {

class StickmanEnemyShooter : public StickmanEnemy {
  IB_COMPONENT(StickmanEnemyShooter)
 public:
  StickmanEnemyShooter();

  // Impulse given to each bullet.
  float impulseForce = 8.0f;
  float detectionRadius = 9.0f;
  // Seconds between the volley and the quarter turn.
  float shootingCooldown = 1.0f;
  // Ready for the next volley.
  bool shootingEnabled = false;
  // The warning squash is under way.
  bool loading = false;
  float randomDelay = 0.5f;
  // Where the hero stood when the volley was aimed.
  glm::vec3 markedPosition{0.0f};
  glm::vec4 loadingColor{1.0f, 0.85f, 0.2f, 1.0f};
  // Squash and blink before a volley.
  bool loadsBeforShooting = true;
  // The muzzles.
  std::vector<Ref<SimpleShootingWeapon>> weapons;
  // What squashes in the warning (the shooter itself when empty): the model alone, so the
  // muzzles keep their height and the bullets clear the ground.
  Ref<Node> loadingBody;

  void Fields(FieldVisitor& v) override;
  // Ready to fire; the hero's place is marked.
  void OnEnable() override;
  // A volley whenever the hero is within range.
  void Update() override;
  // A squash cut short by being switched off springs back, so it shows whole next time.
  void OnDisable() override;

  // How many volleys it has fired.
  int volleys() const { return volleys_; }
  // Whether it lacks its muzzles and fights as a plain stickman.
  bool plain() const { return plain_; }

 private:
  Task Volley();
  int volleys_ = 0;
  bool plain_ = false;
  bool told_ = false;
  // The squashing body's height at rest, taken when the enemy first appears.
  float restHeight_ = -1.0f;
};

}  // namespace ib
