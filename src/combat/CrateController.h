#pragma once
// A crate in the level. Thrown weapons break it hit by hit (each counted hit flashes it, and a
// tenth of a second passes before the next one counts); a giant hero smashes it at a touch.
// A broken crate puffs its effects and releases its reward: several coins that jump out on
// an arc (or scatter freely), or one object.

#include <glm/glm.hpp>

#include "combat/PlayerTarget.h"
#include "platform/tween/Ease.h"

namespace ib {

class CrateController : public PlayerTarget {
  IB_COMPONENT(CrateController)
 public:
  static constexpr float kHitCooldown = 0.1f;

  TemplateRef specialReward;
  bool specialRewardIsCoin = true;
  bool isArcDistribution = true;
  float arcAngle = 30.0f;
  int minRandomCoins = 3;
  int maxRandomCoins = 5;  // excluded
  float minSpawningRadius = 0.5f;
  float maxSpawningRadius = 1.0f;
  float maxArcSpawningRadius = 1.0f;
  float jumpPower = 0.7f;
  float jumpDuration = 0.4f;
  Ease easeFunction = Ease::Linear;
  bool hittable = true;
  glm::vec4 targetColor{1.0f, 1.0f, 1.0f, 1.0f};
  bool blockedBlinking = false;
  float blinkTime = 0.05f;

  void Fields(FieldVisitor& v) override;
  // Crates are on the "Destroyable" layer.
  void Awake() override;
  void OnCollisionEnter(const Collision& c) override;
  void OnTriggerEnter(Collider* other) override;

  // A shape touched the crate: a giant hero breaks it, a thrown weapon counts a hit.
  void OnContact(Collider* other);
  // Breaks the crate (after one blink when delay is set); the first call wins.
  void EndSequence(bool delay);
  // Flashes the crate to targetColor and back, unless a flash is already running.
  void MakeBlinkEffects();
  // How many coins this crate releases (minRandomCoins to maxRandomCoins, the latter excluded).
  int CoinCount() const;

 protected:
  virtual Task EndSequenceTask(bool delay);
  // Clones a template at the crate, turned as the template is.
  Node* SpawnHere(const TemplateRef& what) const;

 private:
  void ReleaseReward();
  Task HitCooldown();
  bool ending_ = false;
};

}  // namespace ib
