#pragma once
// The hero deployment controller. For now: the end-of-level animation call, logged.

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"

namespace ib {

class CharacterManager : public Component {
  IB_COMPONENT(CharacterManager)
  IB_SINGLETON(CharacterManager)
 public:
  // Plays the hero's victory (win) or defeat animation.
  void ShowCelebration(bool win);
};

}  // namespace ib
