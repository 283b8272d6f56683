#pragma once
// A zone that hurts the hero while it is inside: `attack` at most once per `cooldown` seconds,
// the fighter that carries it named as the attacker. A money block it sweeps over goes
// without paying out.

#include "platform/core/Component.h"

namespace ib {

class Stickman;
class StickmanDefender;

class KillerTrigger : public Component {
  IB_COMPONENT(KillerTrigger)
 public:
  float attack = 1.0f;
  float cooldown = 1.0f;
  // The fighter the zone belongs to (none for a zone of the level itself).
  Ref<Stickman> stickmanParent;
  bool attackEnabled = true;

  void Fields(FieldVisitor& v) override;
  void OnTriggerEnter(Collider* other) override;
  void OnTriggerStay(Collider* other) override;
  // A zone switched off mid-cooldown loses its timer: it bites again when it is back.
  void OnDisable() override;

 private:
  void TryAttack(Collider* other);
  Task AttackSequence(Ref<StickmanDefender> hero);
};

}  // namespace ib
