#pragma once
// A small idle animation for enemy models: the model grows in from nothing when it first
// appears (a hidden wave member when its wave is let loose), then breathes with a slight
// vertical bob for as long as it lives.

#include "platform/core/Component.h"

namespace ib {

class StickmanEnemyAnimation : public Component {
  IB_COMPONENT(StickmanEnemyAnimation)
 public:
  // Grows the node in over 0.3 s, then starts the breathing loop.
  void Start() override;
};

}  // namespace ib
