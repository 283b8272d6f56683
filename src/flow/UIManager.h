#pragma once
// The screen flow around a level. For now: the level start on the first frame, the boss
// banner and the results screen, each written to the log.

#include <string>

#include "platform/core/Component.h"

namespace ib {

class UIManager : public Component {
  IB_COMPONENT(UIManager)
 public:
  // "LEVEL " + the shown level, set when the scene starts.
  std::string levelText;

  // The level start: the level controller has loaded the level; show its number.
  void Start() override;
  // Shows the boss banner of a boss level.
  void ShowBossLevel();
  // Shows the win or lose screens (half a second after the level ended).
  void ShowResultsPanel(bool win);
};

}  // namespace ib
