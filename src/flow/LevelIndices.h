#pragma once
// The three stored level indices and how wins move them through the list of level layouts.
//
// The shown level counts from 1 and grows by one per win. The layout slot walks the layout
// list; the first layout is the introduction and is played only in the first pass: every later
// pass starts at the second layout. The running count counts the slots passed, so a pass
// through the list costs one extra step when it wraps to the second layout.

#include <string>

namespace ib {

namespace LevelKeys {
inline constexpr const char* kShownLevel = "Current Fake Level";  // int, read with default 1
inline constexpr const char* kLayoutSlot = "Current Level";       // int, read with default 0
inline constexpr const char* kRunningCount = "Real Level";        // int, read with default 0
inline constexpr const char* kBonusLevelPlayed = "BonusLevelPlayed";
// Followed directly by the application's version text; "Yes" once the repair ran.
inline constexpr const char* kRepairDonePrefix = "LevelIndexPatchedV";
// The repair marker of the running application version.
std::string RepairDoneKey();
}  // namespace LevelKeys

struct LevelSlot {
  int slot = 0;  // the layout slot
  int real = 0;  // the running slot count
  bool operator==(const LevelSlot&) const = default;
};

// The slot and running count that (shownLevel - 1) wins from a fresh start give with this many
// layouts. With a single layout every level plays it: the slot stays 0 and the count is the
// number of wins. Works in constant time, so a damaged shown level cannot stall the game.
LevelSlot ReplayWins(int shownLevel, int layoutCount);

// value + step, held at the ends of int: a win at the highest level (or a damaged stored
// index) leaves the index where it is instead of wrapping to a negative level.
int StepIndex(int value, int step);

// The non-negative remainder (the layout list is indexed with it even if a stored count went
// negative).
int WrapIndex(int value, int count);

}  // namespace ib
