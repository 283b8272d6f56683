/*
 * Turns an enemy's touch into a timed burst that knocks nearby enemies back. Trigger and collision
 * events both lead to Expand, which starts ExpansionSequence unless currentlyExpanding is set. The
 * sequence sets that flag, plays the gathering effect, waits, shows the wave and ring, swells the
 * bubble, pushes the enemies once and clears the flag after the cooldown.
 */
#include "meta/PowerupShieldController.h"

#include "combat/EnemyController.h"
#include "combat/Projectile.h"
#include "combat/StickmanEnemy.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(PowerupShieldController);

void PowerupShieldController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("expansionWaveParticles", expansionWaveParticles);
  v.Field("loadingExpansionWaveParticles", loadingExpansionWaveParticles);
  v.Field("expansionShield", expansionShield);
  v.Field("maxExpansiveRadius", maxExpansiveRadius);
  v.Field("expansiveWaveDuration", expansiveWaveDuration);
  v.Field("expansionCooldown", expansionCooldown);
  v.Field("loadingTime", loadingTime);
  v.Field("expansionShieldScale", expansionShieldScale);
  v.Field("expansionShieldTime", expansionShieldTime);
}

void PowerupShieldController::OnTriggerEnter(Collider* other) {
  if (other && other->node() && EnemyAmongParents(other->node())) Expand(other->node());
}

void PowerupShieldController::OnCollisionEnter(const Collision& c) {
  if (c.node && EnemyAmongParents(c.node)) Expand(c.node);
}

// Besides the end of the sequence, only this clears the flag; left set by a burst cut short, it
// would make Expand refuse every later touch. The scale is put back only if a burst has recorded
// it.
void PowerupShieldController::OnDisable() {
  currentlyExpanding = false;
  if (restScaleKnown_) node()->SetLocalScale(restScale_);
}

void PowerupShieldController::Expand(Node* by) {
  Log::Info("Powerup colliding");
  if (currentlyExpanding) return;
  Log::Info("Collided with " + (by ? by->name() : std::string("?")));
  StartSequence(ExpansionSequence());
}

float PowerupShieldController::SwollenRadius() const {
  const SphereCollider* sphere = GetComponent<SphereCollider>();
  const glm::vec3 s = glm::abs(node()->LossyScale());
  // The largest axis counts, as a sphere has one radius: radius 0.5 at scale (1, 2, 1) gives 1.0,
  // and a maxExpansiveRadius of 2 makes it 2.0.
  const float base = (sphere ? sphere->radius() : 0.5f) * std::max(s.x, std::max(s.y, s.z));
  return base * maxExpansiveRadius;
}

void PowerupShieldController::PushEnemies() {
  EnemyController* registry = EnemyController::get();
  if (!registry) return;
  const float reach = SwollenRadius();
  const glm::vec3 at = node()->Position();
  // A copy: a push may end an enemy's life and change the registry.
  const std::vector<Ref<Stickman>> living = registry->LivingEnemies();
  for (const Ref<Stickman>& e : living) {
    auto* enemy = dynamic_cast<StickmanEnemy*>(e.get());
    if (!enemy || enemy->isDead) continue;
    glm::vec3 d = enemy->node()->Position() - at;
    // Height is ignored, so the reach is measured along the ground.
    d.y = 0.0f;
    if (glm::length(d) <= reach) enemy->GetDamageSequence(node());
  }
}

Task PowerupShieldController::ExpansionSequence() {
  currentlyExpanding = true;
  Engine* e = engine();
  if (e && !loadingExpansionWaveParticles.empty()) {
    if (Node* gather = e->Templates().Instantiate(loadingExpansionWaveParticles.name, node())) {
      gather->SetLocalPosition(glm::vec3(0.0f));
      if (auto* ps = gather->GetComponent<ParticleSystem>()) ps->Play();
    }
  }
  co_await Wait(loadingTime);

  if (e && !expansionWaveParticles.empty()) {
    if (Node* wave = e->Templates().Instantiate(expansionWaveParticles.name, node())) {
      wave->SetLocalPosition(glm::vec3(0.0f));
      // Moved out to the bubble's parent once centred, so that the swelling below does not scale
      // the wave too.
      wave->SetParent(node()->Parent(), true);
      if (auto* ps = wave->GetComponent<ParticleSystem>()) ps->Play();
    }
  }
  if (expansionShield) expansionShield->SetActive(true);
  co_await NextFrame();

  if (Node* ring = expansionShield.get()) {
    if (auto* ps = ring->GetComponent<ParticleSystem>()) ps->Play();
    const glm::vec3 ringScale = ring->LocalScale();
    // The ring may be destroyed before its tween completes, so the callback holds a Ref and tests
    // it. It also restores the ring's scale, from which the next burst grows.
    Ref<Node> ringRef(ring);
    DOScale(ring, expansionShieldScale, expansionShieldTime).OnComplete([ringRef, ringScale] {
      if (!ringRef) return;
      ringRef->SetActive(false);
      ringRef->SetLocalScale(ringScale);
      if (auto* ps = ringRef->GetComponent<ParticleSystem>()) ps->Stop();
    });
  }
  // The rest size is taken once, before the first swell. Read again during a swell, it would make
  // each burst start from a larger bubble.
  if (!restScaleKnown_) {
    restScale_ = node()->LocalScale();
    restScaleKnown_ = true;
  }
  DOScale(node(), restScale_ * maxExpansiveRadius, expansiveWaveDuration)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo);
  // SwollenRadius multiplies the scale the node has at the time of the call, so a push made while
  // the bubble is visibly swollen would count the swelling twice.
  PushEnemies();
  // The flag stays set through the rest as well: with the defaults, touches are ignored for 0.6 s
  // of loading, one frame and 1 s of cooldown.
  co_await Wait(expansionCooldown);
  currentlyExpanding = false;
}

}  // namespace ib
