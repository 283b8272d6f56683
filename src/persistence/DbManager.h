#pragma once
// The game's database component. When it is created it compares the database version with
// the application version and either wipes all progress (contents older than
// minVersionToResetDB), replaces the working copy while keeping the player's coins and
// settings (an application newer than the contents), or simply loads the tables it keeps in
// memory. It then answers remote settings by name and the prize, progression and text tables.

#include <optional>
#include <string>
#include <vector>

#include "persistence/Currency.h"
#include "persistence/CurrentState.h"
#include "persistence/DbManagerBase.h"
#include "persistence/Prize.h"
#include "persistence/ProgressionUnlock.h"
#include "persistence/RSettings.h"
#include "platform/core/Singleton.h"

namespace ib {

class DbManager : public DbManagerBase {
  IB_COMPONENT(DbManager)
  IB_SINGLETON(DbManager)

 public:
  // Set once the version check at creation has finished, by whatever path.
  bool versionUpdateChecked = false;
  // Contents older than this version wipe all progress at the next start.
  float minVersionToResetDB = 13.0f;

  void Fields(FieldVisitor& v) override;
  // Runs the version check.
  void Awake() override;

  // The remote setting's value; empty (with a warning) when there is no such setting.
  std::string GetRemoteSetting(const std::string& name);
  // The remote setting read as a decimal integer; the default (with a warning) when it is
  // missing or not an integer.
  int GetIntRemoteSetting(const std::string& name, int defaultValue);
  // True when the remote setting's value is exactly this text (false when it is missing).
  bool CheckRemoteSetting(const std::string& name, const std::string& value);
  // Stores a new value for the remote setting.
  void SetRemoteSetting(const std::string& name, const std::string& newValue);
  // Stores several remote settings in one transaction, names[i] taking newValues[i].
  void OverrideRemoteSettings(const std::vector<std::string>& names, const std::vector<std::string>& newValues);
  // Ads may be shown ("Allow_Ads" is "Yes").
  bool allowAds();

  // The tables kept in memory, loaded on first use.
  std::vector<RSettings>& remoteSettings();
  std::vector<Currency>& currencies();
  std::vector<Prize>& prizes();
  std::vector<ProgressionUnlock>& progressionUnlocks();
  // The first current-state row; null when the table has none.
  CurrentState* currentState();

  // Adds a numeric setting with this value unless one of that name exists.
  void CreateIfDoesntExist(const std::string& field, float defaultValue);

  // The start-up steps. The check answers true when it reset or updated the database (a
  // scene load then follows).
  bool CheckDBNeedToBeUpdated();
  bool CheckForTotalDbReset();
  void ResetDB();
  void UpdateDB(bool forcedByRemoteConfig);
  void PreloadTables();

  // True when the database holds every row the game relies on; otherwise names the missing
  // ones (the program stops with that message).
  bool CheckRequiredRows(std::string& missing);
  // The application's version text read as a decimal number (14.0 for "14.0").
  static float ApplicationVersionNumber();

 protected:
  void ClearCaches() override;
  void OnTableReplaced(const std::string& table) override;

 private:
  RSettings* FindRemoteSetting(const std::string& name);
  void WarnMissingRemote(const std::string& name);
  void LoadScene(bool activeScene);

  std::optional<std::vector<RSettings>> _remoteSettings;
  std::optional<std::vector<Currency>> _currencies;
  std::optional<std::vector<Prize>> _prizes;
  std::optional<std::vector<ProgressionUnlock>> _progressionUnlocks;
  std::optional<CurrentState> _currentState;
};

}  // namespace ib
