#pragma once
// The player's settings row (the game uses the first row). Every setter stores the row at once;
// the two volumes are kept between 0 and 1. Dates are texts "YYYY-MM-DD HH:MM:SS" (UTC), empty
// when never set.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class UserSettings : public DbTable {
  IB_DB_TABLE(UserSettings)

 public:
  void Fields(FieldVisitor& v) override;

  int playFabDataVersion() const { return playFabDataVersion_; }
  void SetPlayFabDataVersion(int v);
  // The chosen language's name ("English", "Spanish", "fr"...).
  const std::string& language() const { return language_; }
  void SetLanguage(const std::string& v);
  float musicVolume() const { return musicVolume_; }
  // Stores the volume clamped to 0..1.
  void SetMusicVolume(float v);
  float totalPlayedTime() const { return totalPlayedTime_; }
  void SetTotalPlayedTime(float v);
  float fxVolume() const { return fxVolume_; }
  // Stores the volume clamped to 0..1.
  void SetFxVolume(float v);
  bool musicMuted() const { return musicMuted_; }
  void SetMusicMuted(bool v);
  // Sessions started; the database counts one more at each start (when its version is above 5).
  int sessionNumber() const { return sessionNumber_; }
  void SetSessionNumber(int v);
  int partidaNumber() const { return partidaNumber_; }
  void SetPartidaNumber(int v);
  bool fxMuted() const { return fxMuted_; }
  void SetFxMuted(bool v);
  int qualityLevel() const { return qualityLevel_; }
  void SetQualityLevel(int v);
  bool allowVibration() const { return allowVibration_; }
  void SetAllowVibration(bool v);
  const std::string& lastLogin() const { return lastLogin_; }
  void SetLastLogin(const std::string& v);
  const std::string& lastLoginQuest() const { return lastLoginQuest_; }
  void SetLastLoginQuest(const std::string& v);
  const std::string& lastGift() const { return lastGift_; }
  void SetLastGift(const std::string& v);
  int uniqueSessions() const { return uniqueSessions_; }
  void SetUniqueSessions(int v);

  // The short language code of the chosen language, the column of the text table to read;
  // "xx" for a language the game does not know.
  std::string shortLanguage() const { return ShortLanguageOf(language_); }
  static std::string ShortLanguageOf(const std::string& language);

 private:
  int playFabDataVersion_ = 0;
  std::string language_ = "English";
  float musicVolume_ = 1.0f;
  float totalPlayedTime_ = 0.0f;
  float fxVolume_ = 1.0f;
  bool musicMuted_ = false;
  int sessionNumber_ = 0;
  int partidaNumber_ = 0;
  bool fxMuted_ = false;
  int qualityLevel_ = 2;
  bool allowVibration_ = true;
  std::string lastLogin_;
  std::string lastLoginQuest_;
  std::string lastGift_;
  int uniqueSessions_ = 0;
};

}  // namespace ib
