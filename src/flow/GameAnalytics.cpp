#include "flow/GameAnalytics.h"

#include <cctype>
#include <cstdio>

#include "persistence/CustomSettings.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/QuarnUtilities.h"
#include "platform/net/Analytics.h"

namespace ib {

bool GameAnalytics::Enabled() { return CustomSettings::GameSettings::Get().sendAnalyticsEvents; }

std::string GameAnalytics::LevelEventName(int shownLevel, int layoutSlot) {
  return "Level_" + QuarnUtilities::Zerotize(shownLevel) + "_r" + std::to_string(layoutSlot);
}

std::string GameAnalytics::PhaseWord(GamePhase phase) {
  std::string word = EnumName(phase);
  for (char& c : word) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return word;
}

std::string GameAnalytics::FormatNumber(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.7g", value);
  return buf;
}

void GameAnalytics::LevelStarted(const std::string& levelName) {
  if (Enabled()) {
    Analytics::LevelStarted(levelName);
  } else {
    Log::Info(std::string(kOffPrefix) + "Start: " + levelName);
  }
}

void GameAnalytics::LevelPassed(const std::string& levelName) {
  if (Enabled()) {
    Analytics::LevelPassed(levelName, 0);
  } else {
    Log::Info(std::string(kOffPrefix) + "Completed: " + levelName);
  }
}

void GameAnalytics::LevelFailed(const std::string& levelName) {
  if (Enabled()) {
    Analytics::LevelFailed(levelName, 0);
  } else {
    Log::Info(std::string(kOffPrefix) + "Failed: " + levelName);
  }
}

void GameAnalytics::CustomEvent(const std::string& eventName, float value, const std::string& lineWhenOff) {
  if (Enabled()) {
    Analytics::CustomEvent(eventName, value);
  } else if (!lineWhenOff.empty()) {
    Log::Info(lineWhenOff);
  }
}

bool GameAnalytics::PhaseTime(GamePhase phase, double seconds, int shownLevel, const std::string& levelName) {
  // Long phases are players who put the phone down; late levels are not studied.
  if (!(seconds < 90.0) || shownLevel > 40) return false;
  const std::string word = PhaseWord(phase);
  const float value = static_cast<float>(seconds);
  CustomEvent("GlobalTimeSpent:" + word, value);
  CustomEvent("TimeSpent:" + word + ":" + levelName, value);
  return true;
}

bool GameAnalytics::TotalLevelTime(const std::string& levelName, double seconds) {
  if (!(seconds < 200.0)) return false;
  const std::string name = "TotalLevelTime:" + levelName;
  CustomEvent(name, static_cast<float>(seconds), std::string(kOffPrefix) + name + " " + FormatNumber(seconds));
  return true;
}

void GameAnalytics::SaveMe(const std::string& levelName) {
  const std::string name = "OnSaveMe:" + levelName;
  CustomEvent(name, 0.0f, kOffPrefix + name);
}

void GameAnalytics::SkipLevel(const std::string& levelName) {
  const std::string name = "OnSkipLevel:" + levelName;
  CustomEvent(name, 0.0f, kOffPrefix + name);
}

void GameAnalytics::RestartLevel(int shownLevel, int layoutSlot) {
  const std::string name = "OnRestartLevel:Level_" + std::to_string(shownLevel) + "_r" + std::to_string(layoutSlot);
  CustomEvent(name, 0.0f, kOffPrefix + name);
}

void GameAnalytics::GifSharing(const std::string& levelName) { CustomEvent("GifSharing:" + levelName, 1.0f); }

void GameAnalytics::ItemUnlocked(const std::string& itemName) { CustomEvent("ItemUnlocked:" + itemName, 0.0f); }

void GameAnalytics::LootClaimedItem(const std::string& itemName) {
  CustomEvent("LootClaimed:Item_" + itemName, 0.0f);
}

void GameAnalytics::LootClaimedCoins(int amount) { CustomEvent("LootClaimed:Coins_" + std::to_string(amount), 0.0f); }

void GameAnalytics::GetLoseClaimed(const std::string& itemName) { CustomEvent("GetLoseClaimed:" + itemName, 0.0f); }

// --analytics turns sending on for this run, whatever the settings asset says.
IB_PLUGIN(GameAnalytics, 75) {
  if (options.analytics) CustomSettings::GameSettings::Get().sendAnalyticsEvents = true;
}

}  // namespace ib
