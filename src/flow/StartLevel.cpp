/*
 * Writes the stored level indices at start-up so that the game opens at a chosen level. The plugin
 * counts the layouts in the default level list, and StartAtLevel has ReplayWins work out the slot
 * and running count before it stores them.
 */
#include "flow/StartLevel.h"

#include <string>

#include "flow/LevelIndices.h"
#include "flow/LevelList.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

bool StartAtLevel(int level, int layoutCount) {
  const std::string what = "--level " + std::to_string(level);
  // Both checks come before the first write, so a refused start leaves the stored indices as they
  // were.
  if (!PlayerPrefs::IsOpen()) {
    Log::Error(what + ": the preference store is not open");
    return false;
  }
  if (layoutCount <= 0) {
    Log::Error(what + ": no level layouts to start in");
    return false;
  }
  const LevelSlot start = ReplayWins(level, layoutCount);
  PlayerPrefs::Batch together;  // the level indices change together or not at all
  PlayerPrefs::SetInt(LevelKeys::kShownLevel, level);
  PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, start.slot);
  PlayerPrefs::SetInt(LevelKeys::kRunningCount, start.real);
  PlayerPrefs::SetString(LevelKeys::RepairDoneKey(), "Yes");
  Log::Info("Starting at level " + std::to_string(level) + " (layout slot " + std::to_string(start.slot) +
            ", running count " + std::to_string(start.real) + ")");
  return true;
}

IB_PLUGIN(StartLevel, 80) {
  // A level of 0 or less leaves the player's own progress alone.
  if (options.level > 0) StartAtLevel(options.level, static_cast<int>(LevelList::Read(LevelList::DefaultFile()).size()));
}

}  // namespace ib
