#pragma once
// The level bar of the level start: five bubbles for the group of five shown levels that holds
// the current one (1 to 5, 6 to 10, ...). Levels already played take completedLevelColor, the
// current one takes currentLevelColor and pulses; the current and later bubbles carry a small
// icon when their layout is a bonus level (reward multiplier 5) or a special one (4). Which
// layout a later level plays is found by replaying the wins from a fresh start against the
// level list, as the level controller does.

#include <array>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Image;
class Text;

// What one bubble of the bar shows.
struct LevelBubble {
  enum class State { Completed, Current, Ahead };
  int shownLevel = 1;
  State state = State::Ahead;
  bool specialIcon = false;
  bool bonusIcon = false;
  bool operator==(const LevelBubble&) const = default;
};

// The five bubbles for this shown level, given the reward multiplier of every layout of the
// level list, in order. With no layouts no bubble carries an icon.
std::array<LevelBubble, 5> PlanLevelsBar(int shownLevel, const std::vector<int>& layoutMultipliers);

class LevelsBarManager : public Component {
  IB_COMPONENT(LevelsBarManager)
 public:
  std::vector<Ref<Text>> levelTexts;
  std::vector<Ref<Image>> levelBubbles;
  std::vector<Ref<Image>> specialLevelIcons;
  std::vector<Ref<Image>> bonusLevelIcons;
  // Shown by the boss levels themselves; the bar leaves them alone.
  std::vector<Ref<Image>> bossLevelIcons;
  glm::vec4 completedLevelColor{0.35f, 0.8f, 0.3f, 1.0f};
  glm::vec4 currentLevelColor{1.0f, 0.6f, 0.15f, 1.0f};
  // The current shown level minus one.
  int currentRealLevel = 0;

  void Fields(FieldVisitor& v) override;
  // Builds the bar for the stored shown level.
  void Start() override;
};

}  // namespace ib
