#pragma once
// Ends the level from an event of the layout (a trigger, a timer), at once or after `delay`
// seconds of game time.

#include "platform/core/Component.h"

namespace ib {

class SimpleEndGame : public Component {
  IB_COMPONENT(SimpleEndGame)
 public:
  float delay = 0.0f;

  void Fields(FieldVisitor& v) override;
  // Ends the level now with this outcome.
  void OnEndGame(bool win);
  // Ends the level with this outcome after `delay` seconds of game time.
  void OnDelayedEndGame(bool win);

 private:
  Task DelayedEndGame(bool win);
};

}  // namespace ib
