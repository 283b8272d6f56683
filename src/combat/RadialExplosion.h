#pragma once
// The blast of an exploding shot: every enemy shape it reaches takes 3 damage.

#include "platform/core/Component.h"

namespace ib {

class RadialExplosion : public Component {
  IB_COMPONENT(RadialExplosion)
 public:
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace ib
