#include "persistence/DbManager.h"

#include <cctype>
#include <charconv>
#include <limits>

#include "persistence/TextKeys.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

IB_REGISTER_COMPONENT(DbManager);

// An unreadable working copy is rebuilt from the shipped database; the player's coins and
// settings are carried over when they can still be read.
IB_AT_STARTUP(KeepPlayerTablesOnRebuild) {
  SQLManager::KeepTableOnRebuild(Currency::kTableName);
  SQLManager::KeepTableOnRebuild(UserSettings::kTableName);
}

namespace {

const char* const kRemoteSettingNames[] = {"Allow_Ads",
                                           "Interstitials_Min_Level",
                                           "Banner_Min_Level",
                                           "Time_Between_Interstitials",
                                           "Interstitials_Frequency_levels",
                                           "Autorig_Enabled",
                                           "Premade_Weapons_Start_Level",
                                           "Reward_Cancels_Interstitials"};

// A decimal integer with optional blanks around it and an optional sign, as int parsing on the
// other platforms accepts it; false for anything else (and for values out of range).
bool ParseDecimalInt(const std::string& text, int& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  if (b < e && text[b] == '+') ++b;
  if (b >= e) return false;
  int v = 0;
  auto r = std::from_chars(text.data() + b, text.data() + e, v);
  if (r.ec != std::errc() || r.ptr != text.data() + e) return false;
  out = v;
  return true;
}

}  // namespace

void DbManager::Fields(FieldVisitor& v) {
  DbManagerBase::Fields(v);
  v.Field("minVersionToResetDB", minVersionToResetDB);
}

void DbManager::Awake() {
  instance_ = this;
  CheckDBNeedToBeUpdated();
}

float DbManager::ApplicationVersionNumber() {
  const std::string& t = Application::version;
  float v = 0.0f;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  if (r.ec != std::errc()) {
    Log::Error("The application version " + t + " is not a number");
    return 0.0f;
  }
  return v;
}

// ---- Version check ----

bool DbManager::CheckForTotalDbReset() {
  auto& settings = gameSettings();
  auto it = settings.find("DatabaseVersion");
  if (it == settings.end()) {
    // Without a readable version nothing can be compared; wiping the player's progress because
    // the database could not be read would lose it for nothing.
    Log::Error("The database has no readable DatabaseVersion; the version check is skipped");
    versionUpdateChecked = true;
    return false;
  }
  if (it->second.value < minVersionToResetDB) {
    ResetDB();
    return true;
  }
  versionUpdateChecked = true;
  return false;
}

bool DbManager::CheckDBNeedToBeUpdated() {
  if (CheckForTotalDbReset()) return true;
  auto& settings = gameSettings();
  auto it = settings.find("DatabaseVersion");
  if (it != settings.end()) {
    const float app = ApplicationVersionNumber();
    const float db = it->second.value;
    if (app > db) {
      Log::Info("Updating DB because  App version: " + Application::version + " Database Version: " + NumberText(db));
      UpdateDB(false);
      return true;
    }
  }
  versionUpdateChecked = true;
  PreloadTables();
  return false;
}

void DbManager::ResetDB() {
  Log::Info("RESET DB");
  CreateDatabase();
  PlayerPrefs::DeleteAll();
  PreloadTables();
  const float app = ApplicationVersionNumber();
  CreateIfDoesntExist("DatabaseVersion", app);
  SetSetting("DatabaseVersion", app);
  LoadScene(true);
  versionUpdateChecked = true;
}

void DbManager::UpdateDB(bool forcedByRemoteConfig) {
  PreloadTables();
  std::vector<Currency> oldCurrencies = currencies();
  std::optional<UserSettings> oldUser;
  if (UserSettings* u = userSettings()) oldUser = *u;
  std::string remoteVersion;
  if (forcedByRemoteConfig) remoteVersion = GetRemoteSetting("database_version");

  CreateDatabase();

  auto fresh = GetTable<Currency>();
  if (fresh && !fresh->empty() && !oldCurrencies.empty()) {
    Currency& first = fresh->front();
    first.amount = oldCurrencies.front().amount;
    first.Save();
  } else {
    Log::Warning("The coin balance could not be carried over to the new database");
  }
  if (oldUser) {
    oldUser->Save();
  } else {
    Log::Warning("The user settings could not be carried over to the new database");
  }
  if (forcedByRemoteConfig) SetRemoteSetting("database_version", remoteVersion);

  ClearCaches();
  PreloadTables();
  LoadScene(false);
  versionUpdateChecked = true;
}

void DbManager::PreloadTables() {
  if (auto rows = GetTable<CurrentState>(); rows && !rows->empty()) {
    _currentState = rows->front();
  } else {
    _currentState.reset();
  }
  if (auto rows = GetTable<Currency>()) {
    _currencies = std::move(*rows);
  } else {
    _currencies.reset();
  }
  std::map<std::string, GameSettings> settings;
  if (LoadGameSettings(settings)) _gameSettings = std::move(settings);
  LoadUserSettings();
  if (auto rows = GetTable<RSettings>()) {
    _remoteSettings = std::move(*rows);
  } else {
    _remoteSettings.reset();
  }
}

void DbManager::LoadScene(bool activeScene) {
  Engine* e = engine();
  if (!e) {
    Log::Warning("No engine is running, so no scene is loaded after the database change");
    return;
  }
  SceneManager& scenes = e->Scenes();
  const int index = activeScene ? scenes.activeSceneIndex() : 0;
  if (index < 0 || !scenes.Has(index)) {
    Log::Warning("There is no scene " + std::to_string(index) + " to load after the database change");
    return;
  }
  scenes.LoadScene(index);
}

// ---- Remote settings ----

std::vector<RSettings>& DbManager::remoteSettings() {
  if (!_remoteSettings) {
    auto rows = GetTable<RSettings>();
    if (!rows) {
      static std::vector<RSettings> none;
      none.clear();
      return none;
    }
    _remoteSettings = std::move(*rows);
  }
  return *_remoteSettings;
}

RSettings* DbManager::FindRemoteSetting(const std::string& name) {
  for (auto& r : remoteSettings()) {
    if (r.name == name) return &r;
  }
  return nullptr;
}

void DbManager::WarnMissingRemote(const std::string& name) {
  Log::Warning("(Quarn) Cannot find Value " + name + " on DB, check this out!");
}

std::string DbManager::GetRemoteSetting(const std::string& name) {
  RSettings* r = FindRemoteSetting(name);
  if (!r) {
    WarnMissingRemote(name);
    return "";
  }
  return r->value;
}

int DbManager::GetIntRemoteSetting(const std::string& name, int defaultValue) {
  RSettings* r = FindRemoteSetting(name);
  if (!r) {
    WarnMissingRemote(name);
    return defaultValue;
  }
  int v = 0;
  if (!ParseDecimalInt(r->value, v)) {
    Log::Warning("(Quarn) Value " + name + " is not an INT, check this out!");
    return defaultValue;
  }
  return v;
}

bool DbManager::CheckRemoteSetting(const std::string& name, const std::string& value) {
  RSettings* r = FindRemoteSetting(name);
  if (!r) {
    WarnMissingRemote(name);
    return false;
  }
  return r->value == value;
}

void DbManager::SetRemoteSetting(const std::string& name, const std::string& newValue) {
  RSettings* r = FindRemoteSetting(name);
  if (!r) {
    WarnMissingRemote(name);
    return;
  }
  r->value = newValue;
  r->Save();
}

void DbManager::OverrideRemoteSettings(const std::vector<std::string>& names,
                                       const std::vector<std::string>& newValues) {
  if (names.size() != newValues.size()) {
    Log::Warning("OverrideRemoteSettings got " + std::to_string(names.size()) + " names and " +
                 std::to_string(newValues.size()) + " values; the extra ones are ignored");
  }
  SQLManager* m = sqlManager();
  if (!m) return;
  const bool own = !m->InTransaction() && m->BeginTransaction();
  const std::size_t n = std::min(names.size(), newValues.size());
  for (std::size_t i = 0; i < n; ++i) SetRemoteSetting(names[i], newValues[i]);
  if (own && !m->Commit()) {
    // The rows in memory may now differ from the working copy: read them again.
    _remoteSettings.reset();
  }
}

bool DbManager::allowAds() { return CheckRemoteSetting("Allow_Ads", "Yes"); }

// ---- Tables in memory ----

std::vector<Currency>& DbManager::currencies() {
  if (!_currencies) {
    auto rows = GetTable<Currency>();
    if (!rows) {
      static std::vector<Currency> none;
      none.clear();
      return none;
    }
    _currencies = std::move(*rows);
  }
  return *_currencies;
}

std::vector<Prize>& DbManager::prizes() {
  if (!_prizes) {
    auto rows = GetTable<Prize>();
    if (!rows) {
      static std::vector<Prize> none;
      none.clear();
      return none;
    }
    _prizes = std::move(*rows);
  }
  return *_prizes;
}

std::vector<ProgressionUnlock>& DbManager::progressionUnlocks() {
  if (!_progressionUnlocks) {
    auto rows = GetTable<ProgressionUnlock>();
    if (!rows) {
      static std::vector<ProgressionUnlock> none;
      none.clear();
      return none;
    }
    _progressionUnlocks = std::move(*rows);
  }
  return *_progressionUnlocks;
}

CurrentState* DbManager::currentState() {
  if (!_currentState) {
    auto rows = GetTable<CurrentState>();
    if (rows && !rows->empty()) _currentState = rows->front();
  }
  return _currentState ? &*_currentState : nullptr;
}

void DbManager::CreateIfDoesntExist(const std::string& field, float defaultValue) {
  auto& settings = gameSettings();
  if (settings.count(field)) return;
  GameSettings row;
  row.idName = field;
  row.value = defaultValue;
  SQLManager* m = sqlManager();
  if (!m || !m->Insert(row)) return;
  settings[field] = row;
}

void DbManager::ClearCaches() {
  DbManagerBase::ClearCaches();
  _remoteSettings.reset();
  _currencies.reset();
  _prizes.reset();
  _progressionUnlocks.reset();
  _currentState.reset();
}

void DbManager::OnTableReplaced(const std::string& table) {
  DbManagerBase::OnTableReplaced(table);
  if (table == RSettings::kTableName) _remoteSettings.reset();
  if (table == Currency::kTableName) _currencies.reset();
  if (table == Prize::kTableName) _prizes.reset();
  if (table == ProgressionUnlock::kTableName) _progressionUnlocks.reset();
  if (table == CurrentState::kTableName) _currentState.reset();
}

// ---- Start-up check ----

bool DbManager::CheckRequiredRows(std::string& missing) {
  missing.clear();
  auto add = [&](const std::string& what) {
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  // Read afresh, so the answer is about the working copy, not what happens to be cached.
  auto settings = GetTable<GameSettings>(HashWhere("idName =", "DatabaseVersion"));
  if (!settings || settings->empty()) add("GameSettings row 'DatabaseVersion'");
  auto remote = GetTable<RSettings>();
  for (const char* name : kRemoteSettingNames) {
    bool found = false;
    if (remote) {
      for (const auto& r : *remote) found = found || r.name == name;
    }
    if (!found) add(std::string("RSettings row '") + name + "'");
  }
  auto needOne = [&](const char* table, bool has) {
    if (!has) add(std::string("a ") + table + " row");
  };
  auto users = GetTable<UserSettings>();
  needOne(UserSettings::kTableName, users && !users->empty());
  auto states = GetTable<CurrentState>();
  needOne(CurrentState::kTableName, states && !states->empty());
  auto coins = GetTable<Currency>();
  needOne(Currency::kTableName, coins && !coins->empty());
  auto sets = GetTable<Prize>();
  needOne(Prize::kTableName, sets && !sets->empty());
  auto order = GetTable<ProgressionUnlock>();
  needOne(ProgressionUnlock::kTableName, order && !order->empty());
  auto texts = GetTable<LocalizedText>();
  for (const char* key : textkeys::kAll) {
    bool found = false;
    if (texts) {
      for (const auto& t : *texts) found = found || t.key == key;
    }
    if (!found) add(std::string("LocalizedText row '") + key + "'");
  }
  return missing.empty();
}

}  // namespace ib
