#pragma once
// Everything the hero fires or throws: a bullet, a thrown copy of its weapon, a drawn weapon
// flung whole. A shot handles its first touch once: an enemy it hits loses health, a money
// block spills its coins, a crate is told, an enemy bullet is shot down; then the shot shrinks
// away. A shot that only grazed the ground lingers a quarter of a second, so it can still hit
// an enemy just behind. A piercing shot passes through and hits everything for 1.5 s.
//
// A thrown shot that touches nothing for 5 s has flown out of the level and is dropped.
//
// Power-ups change shots: a forceful shot hits an enemy forceMultiplier times as hard and
// pushes it further; a bouncing shot flies on from an enemy it hit to the nearest other enemy
// within bounceRange, bouncesLeft times. A shot hits each enemy at most once.
//
// Only a thrown shot reacts: the weapon held on the arm is part of the hero's body and must not
// vanish when an enemy brushes against it.

#include <span>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Collider;
class Stickman;

// The enemy a shape belongs to (on its node or above), or null; the hero is no enemy.
Stickman* EnemyAmongParents(const Node* node);

// Where a bouncing shot flies next: the index of the candidate nearest to `from` within
// `range` (the first of equals), or -1 when none is that close.
int BounceTargetIndex(std::span<const glm::vec3> candidates, const glm::vec3& from, float range);

class Projectile : public Component {
  IB_COMPONENT(Projectile)
 public:
  // A hit was handled; later touches are ignored.
  bool alreadyCollided = false;
  // Passes through and hits everything it crosses (its shapes become triggers).
  bool isPiercingProjectile = false;
  // Set when the hero launches it; crates react only to thrown shots.
  bool isThrown = false;
  float forceMultiplier = 1.0f;
  int bouncesLeft = 0;
  float bounceRange = 6.0f;

  void Fields(FieldVisitor& v) override;
  // A piercing shot makes every shot below it piercing and its shapes triggers.
  void Awake() override;
  // Counts a thrown shot's time in flight.
  void Update() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  // Handles one touch of another shape.
  void OnContact(Collider* other);
  // Switches off every collision shape of the shot.
  void DeativateColliders();
  // Makes this shot and every shot below it piercing, their shapes triggers.
  void MakePiercing();

 protected:
  // Lingers (0.25 s, 1.5 s when piercing), then shrinks away over 0.15 s.
  Task DelayedDestroy();
  // Shrinks the shot to nothing over the given time, then destroys it.
  Task ShrinkAndDestroy(float seconds);

 private:
  // The extra damage and push of a forceful shot.
  void HitWithForce(Stickman& enemy);
  // Sends the shot on to the next enemy; false when there is none near.
  bool BounceOn(const Stickman& from);
  // A bounced shot passes through for a moment, out of the enemy it hit.
  Task PassThrough();
  bool destroying_ = false;
  bool passingThrough_ = false;
  float flightTime_ = 0.0f;
  float cruiseSpeed_ = 0.0f;
  std::vector<ObjectRef> hit_;
};

}  // namespace ib
