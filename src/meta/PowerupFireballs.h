#pragma once
// A ring of fireballs circles the hero while it runs; an enemy a fireball touches is burnt
// (fireballDamage, the level's hit damage times this) and knocked back. FireballController is
// the fireball's own part: its touch.

#include <vector>

#include "meta/Powerup.h"

namespace ib {

class FireballController : public Component {
  IB_COMPONENT(FireballController)
 public:
  float damage = 1.0f;
  Ref<Node> owner;  // the hero

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(Collider* other) override;
};

class PowerupFireballs : public Powerup {
  IB_COMPONENT(PowerupFireballs)
 public:
  TemplateRef fireballPrefab;
  int nFireballs = 3;
  float orbitRadius = 1.2f;
  // Degrees a second about the hero.
  float orbitSpeed = 240.0f;
  float orbitHeight = 0.5f;
  float fireballDamage = 1.0f;

  void Fields(FieldVisitor& v) override;
  // The ring turns about the hero.
  void LateUpdate() override;

  const std::vector<Ref<Node>>& Fireballs() const { return balls_; }
  // Where fireball i of n stands about a centre at an angle (degrees) of the ring.
  static glm::vec3 RingPoint(const glm::vec3& centre, float radius, float degrees, int i, int n);

 protected:
  void StartEffect() override;
  void EndEffect() override;

 private:
  void PlaceBalls();
  std::vector<Ref<Node>> balls_;
  float angle_ = 0.0f;
};

}  // namespace ib
