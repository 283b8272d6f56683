#pragma once
// The game's database component. When it is created it compares the database version with
// the application version and either wipes all progress (contents older than
// minVersionToResetDB), replaces the working copy while keeping the player's coins and
// settings (an application newer than the contents), or simply loads the tables it keeps in
// memory. It then answers remote settings by name and the prize, progression and text tables.
//
// It lives as long as the application: a start-up scene loaded again brings a second one,
// which gives way to the first. Before the version check it makes sure the files can carry the
// game: the shipped database must hold every row the game relies on (otherwise the start stops
// with startUpError), and a working copy that lacks one is rebuilt from the shipped file.

#include <functional>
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
  // Checks the database files and runs the version check.
  void Awake() override;

  // Why the game cannot start on this database (empty when it can): a shipped database that
  // lacks a required row, or a working copy that could not be opened or made.
  const std::string& startUpError() const { return _startUpError; }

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

  // The start-up steps. The check answers true when it ran a reset or an update.
  bool CheckDBNeedToBeUpdated();
  bool CheckForTotalDbReset();
  // Reset and update answer true when the working copy was replaced (a scene load follows);
  // false when it could not be, and the old copy and the progress are kept.
  bool ResetDB();
  bool UpdateDB(bool forcedByRemoteConfig);
  void PreloadTables();

  // The rows the game relies on that the database lacks, named in one text (empty when it has
  // them all); the query answers the plain values of an SQL text, no list when it failed.
  using ValueQuery = std::function<std::optional<std::vector<std::vector<SqlValue>>>(const std::string& sql)>;
  static std::string MissingRequiredRows(const ValueQuery& query);
  // The application's version text read as a decimal number (14.0 for "14.0").
  static float ApplicationVersionNumber();

 protected:
  void ClearCaches() override;
  void OnTableReplaced(const std::string& table) override;

 private:
  RSettings* FindRemoteSetting(const std::string& name);
  void WarnMissingRemote(const std::string& name);
  void LoadScene(bool activeScene);
  bool EnsureUsableFiles();
  std::optional<float> DatabaseVersion();

  KeptTable<RSettings> _remoteSettings;
  KeptTable<Currency> _currencies;
  KeptTable<Prize> _prizes;
  KeptTable<ProgressionUnlock> _progressionUnlocks;
  std::optional<CurrentState> _currentState;
  std::string _startUpError;
};

}  // namespace ib
