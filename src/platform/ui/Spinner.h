#pragma once
// Turns a widget round and round (a waiting spinner), by real time, so it keeps turning while
// the game is paused.

#include "platform/core/Component.h"

namespace ib {

class Spinner : public Component {
  IB_COMPONENT(Spinner)
 public:
  float degreesPerSecond = -300.0f;  // negative: clockwise on the screen
  void Fields(FieldVisitor& v) override;
  void Update() override;
};

}  // namespace ib
