#pragma once
// The feedback manager: the haptic patterns that close a level, and the "Combo x" messages when
// enemies die in quick succession. The first kill of a chain starts it; every kill within
// minTimeToCombo seconds of the one before raises the combo (Combo x1 on the second kill) and
// pops or refreshes the message, coloured by milestone; a slower kill ends the chain. Time
// counts only while the level is played.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/ui/Text.h"

namespace ib {

class FeedbackManager : public Component {
  IB_COMPONENT(FeedbackManager)
 public:
  TemplateRef comboMessageTemplate;
  // Where messages appear, in fractions of the screen (x right, y down).
  std::vector<glm::vec2> comboPositions;
  std::vector<glm::vec4> colorByMilestone;
  // Where message clones go (a canvas); the manager's own node when unset.
  Ref<Node> messageParent;
  int currentCombo = 0;
  float minTimeToCombo = 1.0f;
  float timeSinceLastCombo = 0.0f;
  float comboMessageDuration = 0.5f;
  int milestoneInterval = 3;
  Ref<Text> lastComboText;

  void Fields(FieldVisitor& v) override;
  void Update() override;

  // An enemy died: the combo goes on or starts over.
  void AddKillCount();
  // The colour of a combo: one entry per milestoneInterval kills, the last one beyond.
  static glm::vec4 MilestoneColor(const std::vector<glm::vec4>& colors, int combo, int interval);
  // "Combo x" + the combo.
  static std::string ComboText(int combo);

  // The success pattern (the level is won).
  static void PlaySuccessHaptic();
  // The failure pattern (the level is lost).
  static void PlayFailureHaptic();

 private:
  void IncreaseCombo();
  void NewMessage(glm::vec2 at);
  void RefreshMessage();
  void ShakeThenShrink(float strength);
};

}  // namespace ib
