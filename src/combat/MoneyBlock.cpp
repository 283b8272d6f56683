/*
 * Turns the first touch that counts into either a payout or a plain break. Collisions and triggers
 * both go to OnTouch, which chooses between SpawnMoney and DestroyWithoutSpawningMoney; these can
 * also be called directly, and spent_ lets just one of them run, once.
 */
#include "combat/MoneyBlock.h"

#include "combat/Projectile.h"
#include "combat/Stickman.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace ib {

IB_REGISTER_COMPONENT(MoneyBlock);

IB_AT_STARTUP(RegisterMoneyBlockCalls) {
  RegisterMethod<MoneyBlock>("SpawnMoney", &MoneyBlock::SpawnMoney);
  RegisterMethod<MoneyBlock>("DestroyWithoutSpawningMoney", &MoneyBlock::DestroyWithoutSpawningMoney);
}

void MoneyBlock::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("moneyParticles", moneyParticles);
  v.Field("apparitionProbability", apparitionProbability);
  v.Field("probableObject", probableObject);
  v.Field("localSpawningOffset", localSpawningOffset);
}

bool MoneyBlock::IsEnemy(const Node& n) {
  const Stickman* fighter = n.GetComponent<Stickman>();
  // The hero is a Stickman too, so it has to be ruled out by its derived type.
  return fighter && !dynamic_cast<const StickmanDefender*>(fighter);
}

void MoneyBlock::OnCollisionEnter(const Collision& c) { OnTouch(c.collider); }

void MoneyBlock::OnTriggerEnter(Collider* other) { OnTouch(other); }

void MoneyBlock::OnTouch(Collider* other) {
  if (!other || spent_) return;
  Node* n = other->node();
  const Projectile* shot = n->GetComponentInParent<Projectile>();
  const Stickman* fighter = n->GetComponentInParent<Stickman>();
  // The parents are searched too, so a limb or a held weapon counts as its fighter. The cast gives
  // null when there is no fighter.
  if ((shot && shot->isThrown) || dynamic_cast<const StickmanDefender*>(fighter)) {
    SpawnMoney();
  } else if (fighter && !IsEnemy(*node())) {
    DestroyWithoutSpawningMoney();
  }
}

// The offset is added along the world axes, so the block's rotation does not turn it.
glm::vec3 MoneyBlock::SpawnPoint() const { return node()->Position() + localSpawningOffset; }

void MoneyBlock::Puff() const {
  Engine* e = engine();
  if (!e || moneyParticles.empty()) return;
  e->Templates().Instantiate(moneyParticles.name, SpawnPoint(), glm::quat(1, 0, 0, 0));
}

void MoneyBlock::SpawnMoney() {
  if (spent_) return;
  spent_ = true;
  Puff();
  // A probability of 0.25 gives the object about one time in four; the puff appears regardless.
  if (Random::Value() < apparitionProbability && !probableObject.empty()) {
    if (Engine* e = engine()) e->Templates().Instantiate(probableObject.name, SpawnPoint(), glm::quat(1, 0, 0, 0));
  }
  // Here the block shares its node with the enemy, so switching the node off would remove the
  // fighter as well.
  if (!IsEnemy(*node())) node()->SetActive(false);
}

void MoneyBlock::DestroyWithoutSpawningMoney() {
  if (spent_) return;
  spent_ = true;
  Puff();
  // Unlike SpawnMoney, this hides the node whoever carries it, so callers check IsEnemy first.
  node()->SetActive(false);
}

}  // namespace ib
