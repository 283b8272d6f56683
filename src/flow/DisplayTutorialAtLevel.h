#pragma once
// A colour of the shop given away at one level: when the shop shows at that shown level, the
// colour's button shakes, sparkles and unlocks. The unlocking itself is the shop's (onUnlock
// calls it); until the shop's colour buttons exist, whether the colour is still locked is the
// shop's to say too, so every showing at the level runs the gift once.

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class ParticleSystem;

class DisplayTutorialAtLevel : public Component {
  IB_COMPONENT(DisplayTutorialAtLevel)
 public:
  DisplayTutorialAtLevel();
  ~DisplayTutorialAtLevel() override;

  int level = 0;
  bool displayingTuto = false;
  Ref<Node> cButton;
  Ref<ParticleSystem> unlockParticles;
  // Unlocks the colour (the shop's special unlock).
  Event<> onUnlock;

  void Fields(FieldVisitor& v) override;
  // At the gift's level the gift runs.
  void Start() override;
  // The gift: a pause, a shake of the button, another pause, sparkles and the unlock.
  void Show();

 private:
  Task Gift();
};

}  // namespace ib
