/*
 * Hurts a hero in the lava from the physics callbacks and moves the flames from Update. The two
 * sides share currentDefender and burningCharacter: OnTriggerStay sets them, OnTriggerExit clears
 * them, and Update draws only while both hold.
 */
#include "combat/LavaTrigger.h"

#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/physics/Collider.h"
#include "platform/render/ParticleSystem.h"

namespace ib {

IB_REGISTER_COMPONENT(LavaTrigger);

void LavaTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("burningEffect", burningEffect);
  v.Field("currentDefender", currentDefender);
  v.Field("burningCharacter", burningCharacter);
}

void LavaTrigger::Awake() {
  Engine* e = engine();
  if (!e || burningEffect.empty()) return;
  // One clone is made up front and kept stopped, then reused for each burn.
  burningParticles = e->Templates().Instantiate(burningEffect.name);
  if (burningParticles) {
    for (ParticleSystem* p : burningParticles->GetComponentsInChildren<ParticleSystem>(true)) p->Stop(true);
  }
}

void LavaTrigger::OnTriggerStay(Collider* other) {
  StickmanDefender* hero = other ? other->node()->GetComponentInParent<StickmanDefender>() : nullptr;
  // A shot flying over the lava is no reason to put the burning hero's flames out.
  if (!hero) return;
  currentDefender = hero;
  const long long step = engine()->fixedStepCount();
  // With two shapes in the lava during step 100, the first call records 100 and takes 0.04; the
  // second finds the same step and returns.
  if (step == lastBurnStep_) return;
  lastBurnStep_ = step;
  currentDefender->GetDamage(kDamagePerStep, node());
  burningCharacter = true;
}

void LavaTrigger::OnTriggerExit(Collider* other) {
  if (!other || !other->node()->GetComponentInParent<StickmanDefender>()) return;
  // If another of the hero's shapes is still inside, the next step's OnTriggerStay sets both
  // values again.
  currentDefender = Ref<StickmanDefender>();
  StopBurning();
}

void LavaTrigger::StopBurning() {
  burningCharacter = false;
  if (!burningParticles) return;
  for (ParticleSystem* p : burningParticles->GetComponentsInChildren<ParticleSystem>(true)) p->Stop();
}

void LavaTrigger::Update() {
  if (!burningCharacter || !currentDefender || !burningParticles) return;
  burningParticles->SetPosition(currentDefender->node()->Position());
  for (ParticleSystem* p : burningParticles->GetComponentsInChildren<ParticleSystem>(true)) {
    // Played only when stopped, so the effect is not started afresh in each frame.
    if (!p->IsPlaying()) p->Play();
  }
}

}  // namespace ib

namespace ib {

void LavaTrigger::OnDestroy() {
  // The clone was made without this node as its parent, so it has to be destroyed explicitly.
  if (burningParticles) Destroy(burningParticles.get());
}

}  // namespace ib
