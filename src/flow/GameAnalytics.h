#pragma once
// The game's side of analytics: the settings switch (sendAnalyticsEvents), the level event
// name, and what each event writes to the log instead when sending is off.

#include <string>

#include "flow/GameTypes.h"

namespace ib {

class GameAnalytics {
 public:
  // What switched-off level events start with in the log.
  static constexpr const char* kOffPrefix = "<b>[Vimba Events] </b>";

  // True when the settings asset lets the game send events.
  static bool Enabled();
  // "Level_" + the zero-filled shown level + "_r" + the layout slot (Level_007_r6).
  static std::string LevelEventName(int shownLevel, int layoutSlot);
  // The phase in lower case ("playing").
  static std::string PhaseWord(GamePhase phase);
  // Numbers in log lines, as short as they can be (12.5, 3.333333).
  static std::string FormatNumber(double value);

  // The play of a level started.
  static void LevelStarted(const std::string& levelName);
  // The level was won (score 0).
  static void LevelPassed(const std::string& levelName);
  // The level was lost (score 0).
  static void LevelFailed(const std::string& levelName);
  // A custom event; when sending is off the given line is logged instead (nothing when empty).
  static void CustomEvent(const std::string& eventName, float value, const std::string& lineWhenOff = "");
  // The two time events of a phase, sent only below 90 seconds and up to shown level 40;
  // dropped when sending is off. False when the rule held them back.
  static bool PhaseTime(GamePhase phase, double seconds, int shownLevel, const std::string& levelName);
  // The whole time spent in a level, sent only below 200 seconds. False when held back.
  static bool TotalLevelTime(const std::string& levelName, double seconds);

  // The reward screens' events, each a custom event with the number the catalogue gives it.
  // The save-me video was watched.
  static void SaveMe(const std::string& levelName);
  // The skip-level video was watched.
  static void SkipLevel(const std::string& levelName);
  // The player restarts the level; this one names the shown level without zero-filling
  // (OnRestartLevel:Level_7_r6).
  static void RestartLevel(int shownLevel, int layoutSlot);
  // The share button was pressed.
  static void GifSharing(const std::string& levelName);
  // An item was unlocked in the shop or won in the chest room.
  static void ItemUnlocked(const std::string& itemName);
  // A boss-loot item, or boss-loot coins, were claimed.
  static void LootClaimedItem(const std::string& itemName);
  static void LootClaimedCoins(int amount);
  // The item in progress was claimed.
  static void GetLoseClaimed(const std::string& itemName);
};

}  // namespace ib
