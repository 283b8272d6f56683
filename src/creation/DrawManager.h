#pragma once
// The drawing controller, which leads the player through the drawing phases. For now it holds
// what the level controller reads and writes: the phase, the phase stopwatch and the two values
// that survive a scene reload.

#include <optional>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Time.h"

namespace ib {

class DrawManager : public Component {
  IB_COMPONENT(DrawManager)
 public:
  // Survive scene reloads: once FREE, automatic rigging stays on for the run.
  static inline DrawMode currentDrawMode = DrawMode::RIGGING;
  // True after a lost level (the next level starts with a fresh body).
  static inline bool lostLastGame = false;

  GamePhase currentGamePhase = GamePhase::DRAW_CHARACTER;
  GamePhase lastPhase = GamePhase::DRAW_CHARACTER;
  // Times the phase being measured; absent until the first phase is set up.
  std::optional<Stopwatch> chrono;
};

}  // namespace ib
