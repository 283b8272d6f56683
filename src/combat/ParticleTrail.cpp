/*
 * Drops copies of an effect template at the node's current position from a timed sequence, which
 * SetParticleTrail starts directly or through its registered name.
 */
#include "combat/ParticleTrail.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(ParticleTrail);

IB_AT_STARTUP(RegisterParticleTrailCalls) {
  RegisterMethod<ParticleTrail>("SetParticleTrail", &ParticleTrail::SetParticleTrail);
}

void ParticleTrail::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("particleTrailTime", particleTrailTime);
  v.Field("particleDropPeriod", particleDropPeriod);
  v.Field("particlePrefab", particlePrefab);
}

void ParticleTrail::SetParticleTrail() { StartSequence(DropParticles()); }

Task ParticleTrail::DropParticles() {
  Engine* engine = this->engine();
  // A period of zero would hold step * particleDropPeriod at 0 for good, and the loop would not
  // end; a trail time of zero or less drops nothing.
  if (!engine || particlePrefab.empty() || particleDropPeriod <= 0.0f) co_return;
  // Counted in whole steps, so the defaults drop exactly ten.
  for (int step = 0; static_cast<float>(step) * particleDropPeriod < particleTrailTime; ++step) {
    engine->Templates().Instantiate(particlePrefab.name, node()->Position(), glm::quat(1, 0, 0, 0));
    co_await Wait(particleDropPeriod);
  }
}

}  // namespace ib
