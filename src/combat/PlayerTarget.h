#pragma once
// Anything in a level the hero may shoot at besides enemies (targets, crates). The level
// layout gathers them when it starts; their behaviour comes with the level objects.

#include "platform/core/Component.h"

namespace ib {

class PlayerTarget : public Component {
  IB_COMPONENT(PlayerTarget)
};

}  // namespace ib
