#pragma once
// A pool of lava: the hero loses 0.04 health per physics step it stands in it (2 a second at
// 50 steps) and burns visibly while it does; the flames go out when it steps off.

#include "platform/core/Component.h"

namespace ib {

class StickmanDefender;

class LavaTrigger : public Component {
  IB_COMPONENT(LavaTrigger)
 public:
  static constexpr float kDamagePerStep = 0.04f;

  // The flames drawn on a burning hero (cloned for this pool).
  TemplateRef burningEffect;
  Ref<StickmanDefender> currentDefender;
  bool burningCharacter = false;
  Ref<Node> burningParticles;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnTriggerStay(Collider* other) override;
  void OnTriggerExit(Collider* other) override;
  // The flames follow the burning hero.
  void Update() override;
  // The flames go with the pool.
  void OnDestroy() override;

 private:
  void StopBurning();
  // A hero with several shapes in the lava burns once per step, not once per shape.
  long long lastBurnStep_ = -1;
};

}  // namespace ib
