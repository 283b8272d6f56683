/*
 * Draws coins to the hero while isActive is set, between StartEffect and EndEffect. Each frame
 * Update moves the power-up's node to the hero, adds newly found coins to pulled_, drops finished
 * ones and moves the rest a step closer.
 */
#include "meta/PowerupMagnet.h"

#include "combat/StickmanDefender.h"
#include "meta/QuarnCoin.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Layers.h"
#include "platform/core/Time.h"
#include "platform/physics/Physics.h"
#include "platform/physics/SphereCollider.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupMagnet);
IB_AT_STARTUP(RegisterPowerupMagnetBase) { ComponentRegistry::RegisterBase("PowerupMagnet", "Powerup"); }

namespace {
// Coins fly to the middle of the hero, not its feet.
constexpr float kPullHeight = 0.5f;
}  // namespace

void PowerupMagnet::Fields(FieldVisitor& v) {
  Powerup::Fields(v);
  v.Field("range", range);
  v.Field("attractSpeed", attractSpeed);
  v.Field("magnetTrigger", magnetTrigger);
}

void PowerupMagnet::StartEffect() {
  if (Node* sphere = magnetTrigger.get()) {
    // The sphere shown gets the same radius that FindCoins searches.
    if (auto* shape = sphere->GetComponent<SphereCollider>()) shape->SetRadius(range);
    sphere->SetActive(true);
  }
  node()->SetPosition(character->node()->Position());
  isActive = true;
}

void PowerupMagnet::EndEffect() {
  if (Node* sphere = magnetTrigger.get()) sphere->SetActive(false);
  isActive = false;
  pulled_.clear();
}

void PowerupMagnet::FindCoins(const glm::vec3& centre) {
  for (Collider* c : Physics::OverlapSphere(centre, range, 1u << Layers::IndexOf("Powerup"))) {
    Node* coin = c && c->node() ? c->node() : nullptr;
    QuarnCoin* quarn = coin ? coin->GetComponentInParent<QuarnCoin>() : nullptr;
    // A coin already picked is on its way to the counter: the magnet lets it fly.
    if (!quarn || quarn->alreadyPicked) continue;
    // The collider may sit on a child, so the coin's own node is what gets listed; a coin with two
    // colliders is then listed once.
    coin = quarn->node();
    bool known = false;
    for (const Ref<Node>& p : pulled_) known = known || p.get() == coin;
    if (!known) pulled_.emplace_back(coin);
  }
}

void PowerupMagnet::Update() {
  Powerup::Update();
  if (!isActive || !character) return;
  Node* hero = character->node();
  if (!hero->activeInHierarchy()) return;
  node()->SetPosition(hero->Position());
  const glm::vec3 to = hero->Position() + glm::vec3(0.0f, kPullHeight, 0.0f);
  FindCoins(hero->Position());
  const float step = attractSpeed * Time::deltaTime();
  // Dropped before the move below, which uses each entry without a null check. Leaving the range
  // is no reason to drop a coin: once listed, it keeps coming.
  std::erase_if(pulled_, [](const Ref<Node>& c) {
    const QuarnCoin* quarn = c ? c->GetComponent<QuarnCoin>() : nullptr;
    return !c || !c->activeInHierarchy() || (quarn && quarn->alreadyPicked);
  });
  for (const Ref<Node>& c : pulled_) {
    const glm::vec3 d = to - c->Position();
    const float left = glm::length(d);
    // The last step lands exactly on the target, so a coin never overshoots and d is never divided
    // by a zero length. At speed 2 and 0.02 s a step is 0.04.
    c->SetPosition(left <= step ? to : c->Position() + d / left * step);
  }
}

}  // namespace ib
