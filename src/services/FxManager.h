#pragma once
// The effects manager. For now: the confetti burst of a won level, logged.

#include "platform/core/Component.h"

namespace ib {

class FxManager : public Component {
  IB_COMPONENT(FxManager)
 public:
  // The big confetti burst of a won level.
  void MakeFinalConfettiExplosion();
};

}  // namespace ib
