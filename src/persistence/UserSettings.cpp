/*
 * Persists the player's preferences and progress counters as one database row. Fields gives the
 * row's columns to a visitor, binding each stored name to a member. Each setter overwrites one
 * member and then calls Save, so several changes in a row cost one save apiece and there is no
 * separate commit step. ShortLanguageOf turns the stored language name into the code used to pick
 * a text column.
 */
#include "persistence/UserSettings.h"

#include <algorithm>
#include <cctype>
#include <cmath>

namespace ib {

namespace {

// NaN is caught first because std::clamp would hand it back unchanged, its comparisons all being
// false. So 1.7 becomes 1, -0.2 becomes 0 and NaN becomes 0.
float Volume(float v) {
  if (std::isnan(v)) return 0.0f;
  return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

// The quoted names identify the stored values, so renaming one cuts it off from rows already saved
// under the old name. The base table's own fields are visited first.
void UserSettings::Fields(FieldVisitor& v) {
  DbTable::Fields(v);
  v.Field("playFabDataVersion", playFabDataVersion_);
  v.Field("language", language_);
  v.Field("musicVolume", musicVolume_);
  v.Field("totalPlayedTime", totalPlayedTime_);
  v.Field("fxVolume", fxVolume_);
  v.Field("musicMuted", musicMuted_);
  v.Field("sessionNumber", sessionNumber_);
  v.Field("partidaNumber", partidaNumber_);
  v.Field("fxMuted", fxMuted_);
  v.Field("qualityLevel", qualityLevel_);
  v.Field("allowVibration", allowVibration_);
  v.Field("lastLogin", lastLogin_);
  v.Field("lastLoginQuest", lastLoginQuest_);
  v.Field("lastGift", lastGift_);
  v.Field("uniqueSessions", uniqueSessions_);
}

void UserSettings::SetPlayFabDataVersion(int v) {
  playFabDataVersion_ = v;
  Save();
}
void UserSettings::SetLanguage(const std::string& v) {
  language_ = v;
  Save();
}
void UserSettings::SetMusicVolume(float v) {
  musicVolume_ = Volume(v);
  Save();
}
void UserSettings::SetTotalPlayedTime(float v) {
  totalPlayedTime_ = v;
  Save();
}
void UserSettings::SetFxVolume(float v) {
  fxVolume_ = Volume(v);
  Save();
}
void UserSettings::SetMusicMuted(bool v) {
  musicMuted_ = v;
  Save();
}
void UserSettings::SetSessionNumber(int v) {
  sessionNumber_ = v;
  Save();
}
void UserSettings::SetPartidaNumber(int v) {
  partidaNumber_ = v;
  Save();
}
void UserSettings::SetFxMuted(bool v) {
  fxMuted_ = v;
  Save();
}
void UserSettings::SetQualityLevel(int v) {
  qualityLevel_ = v;
  Save();
}
void UserSettings::SetAllowVibration(bool v) {
  allowVibration_ = v;
  Save();
}
void UserSettings::SetLastLogin(const std::string& v) {
  lastLogin_ = v;
  Save();
}
void UserSettings::SetLastLoginQuest(const std::string& v) {
  lastLoginQuest_ = v;
  Save();
}
void UserSettings::SetLastGift(const std::string& v) {
  lastGift_ = v;
  Save();
}
void UserSettings::SetUniqueSessions(int v) {
  uniqueSessions_ = v;
  Save();
}

// Matching ignores case but needs the whole name: "Spanish" is lowered to "spanish" and gives
// "es", while "Spanish (Mexico)" matches no entry and gives "xx".
std::string UserSettings::ShortLanguageOf(const std::string& language) {
  std::string l = language;
  // The lambda takes an unsigned char because std::tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  std::transform(l.begin(), l.end(), l.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  struct Entry {
    const char* name;
    const char* code;
  };
  // "chineese" is the name the game has always stored for simplified Chinese.
  static const Entry table[] = {{"en", "en"},   {"english", "en"}, {"es", "es"},       {"spanish", "es"},
                                {"zhs", "zhs"}, {"chineese", "zhs"}, {"zhh", "zhh"},  {"fr", "fr"},
                                {"de", "de"},   {"it", "it"},     {"ja", "ja"},        {"pt", "pt"},
                                {"ru", "ru"},   {"cat", "cat"}};
  for (const auto& e : table) {
    if (l == e.name) return e.code;
  }
  return "xx";
}

}  // namespace ib
