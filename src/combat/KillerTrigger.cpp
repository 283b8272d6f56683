/*
 * Damages the hero on contact and then waits out a cooldown, with attackEnabled as the gate
 * between hits. Enter and stay both lead to TryAttack, so a hero who remains inside is hit again
 * once AttackSequence reopens the gate.
 */
#include "combat/KillerTrigger.h"

#include "combat/HeroShape.h"
#include "combat/MoneyBlock.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(KillerTrigger);

void KillerTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("attack", attack);
  v.Field("cooldown", cooldown);
  v.Field("stickmanParent", stickmanParent);
  v.Field("attackEnabled", attackEnabled);
}

void KillerTrigger::OnTriggerEnter(Collider* other) {
  if (!other) return;
  TryAttack(other);
  MoneyBlock* block = other->node()->GetComponent<MoneyBlock>();
  // An enemy that carries a block on its own node is left alone, as breaking the block would
  // switch the enemy off.
  if (block && !MoneyBlock::IsEnemy(*other->node())) block->DestroyWithoutSpawningMoney();
}

void KillerTrigger::OnTriggerStay(Collider* other) {
  if (other) TryAttack(other);
}

void KillerTrigger::OnDisable() { attackEnabled = true; }

void KillerTrigger::TryAttack(Collider* other) {
  StickmanDefender* hero = HeroOfBodyShape(other);
  if (!attackEnabled || !hero) return;
  // Closed before the sequence starts, so the hero's other shapes cannot add a second hit during
  // the cooldown.
  attackEnabled = false;
  StartSequence(AttackSequence(Ref<StickmanDefender>(hero)));
}

Task KillerTrigger::AttackSequence(Ref<StickmanDefender> hero) {
  if (hero) hero->GetDamage(attack, stickmanParent ? stickmanParent->node() : nullptr);
  co_await Wait(cooldown);
  attackEnabled = true;
}

}  // namespace ib
