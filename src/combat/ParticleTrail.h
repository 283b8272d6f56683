#pragma once
// Leaves a short trail of effect copies behind a moving node (a drop every tenth of a second
// for a second at the defaults).

#include "platform/core/Component.h"

namespace ib {

class ParticleTrail : public Component {
  IB_COMPONENT(ParticleTrail)
 public:
  float particleTrailTime = 1.0f;
  float particleDropPeriod = 0.1f;
  TemplateRef particlePrefab;

  void Fields(FieldVisitor& v) override;
  // Starts dropping copies of the effect where the node is.
  void SetParticleTrail();

 private:
  Task DropParticles();
};

}  // namespace ib
