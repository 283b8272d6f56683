/*
 * Brings the game database into a usable state at start-up and then serves its tables from memory.
 * Awake keeps one running instance, checks the files for the rows the game needs, and compares the
 * stored version with the reset minimum and the application's version. That leads to a reset, to
 * an update that carries coins and settings over, or simply to loading the tables. Rows are
 * cached, so the caches have to be dropped whenever the file or table beneath them is replaced.
 */
#include "persistence/DbManager.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <set>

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

// MissingRequiredRows demands an RSettings row for each of these names. Add the row to the shipped
// database along with a new name here, or start-up will reject that database as incomplete.
const char* const kRemoteSettingNames[] = {"Allow_Ads",
                                           "Interstitials_Min_Level",
                                           "Banner_Min_Level",
                                           "Time_Between_Interstitials",
                                           "Interstitials_Frequency_levels",
                                           "Autorig_Enabled",
                                           "Premade_Weapons_Start_Level",
                                           "Reward_Cancels_Interstitials"};

// A decimal number with optional blanks around it and an optional sign, as number parsing on
// the other platforms accepts it; false for anything else (and for values out of range).
template <class N>
bool ParseDecimal(const std::string& text, N& out) {
  std::size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars accepts a leading minus but no plus, so the plus is skipped by hand.
  if (b < e && text[b] == '+') ++b;
  if (b >= e) return false;
  N v{};
  auto r = std::from_chars(text.data() + b, text.data() + e, v);
  // The whole remaining text has to be consumed: " +12 " gives 12, while "12abc" fails and leaves
  // out unchanged.
  if (r.ec != std::errc() || r.ptr != text.data() + e) return false;
  out = v;
  return true;
}

bool ParseDecimalInt(const std::string& text, int& out) { return ParseDecimal(text, out); }

// A stored version as a number: a number, or a text that is one; none for anything else.
std::optional<float> VersionNumber(const SqlValue& v) {
  float out = 0.0f;
  if (auto* i = std::get_if<long long>(&v)) {
    out = static_cast<float>(*i);
  } else if (auto* d = std::get_if<double>(&v)) {
    out = static_cast<float>(*d);
  } else if (auto* t = std::get_if<std::string>(&v); !t || !ParseDecimal(*t, out)) {
    return std::nullopt;
  }
  // from_chars also reads "inf" and "nan" as floating-point numbers. Neither is usable as a
  // version; a NaN, for one, makes every less-than or greater-than test false.
  if (!std::isfinite(out)) return std::nullopt;
  return out;
}

}  // namespace

void DbManager::Fields(FieldVisitor& v) {
  DbManagerBase::Fields(v);
  v.Field("minVersionToResetDB", minVersionToResetDB);
}

void DbManager::Awake() {
  if (instance_ && !instance_->IsDestroyed() && instance_.get() != this) {
    // A start-up scene loaded again (after an update or a reset) brings its own database node:
    // the running one stays, so the files are checked and the session counted once.
    Log::Warning("(DbManager) the database already runs; the extra copy is removed");
    Destroy(node());
    return;
  }
  // Set before the files are checked, and it stays set when the check fails. In that case the
  // version check is not run and no tables are preloaded.
  instance_ = this;
  if (!EnsureUsableFiles()) {
    Log::Error("The game database cannot be used: " + _startUpError);
    return;
  }
  CheckDBNeedToBeUpdated();
}

bool DbManager::EnsureUsableFiles() {
  _startUpError.clear();
  SQLManager* m = sqlManager();
  if (!m) {
    _startUpError = "the database component has no SQL wrapper";
    return false;
  }
  // Without the shipped file the player's copy is all there is, and it is used as it is.
  const bool haveShipped = m->HasShippedDatabase();
  if (haveShipped) {
    // The shipped file is checked first because it is the source for any rebuild. If it lacks
    // rows, start-up fails even when the player's working copy is complete.
    std::string missing = MissingRequiredRows([m](const std::string& sql) { return m->QueryShipped(sql); });
    if (!missing.empty()) {
      _startUpError = "the shipped database is incomplete: " + missing;
      return false;
    }
  }
  // The wrapper may have tried already as it was created; a lock is not waited for twice.
  if (!m->IsInitialised() && (!m->OpenFailure().empty() || !m->Initialise(false))) {
    _startUpError = m->OpenFailure().empty() ? std::string("the working copy could not be opened") : m->OpenFailure();
    return false;
  }
  // A working copy can open without trouble and still lack rows, so it goes through the same check
  // as the shipped file.
  std::string missing = MissingRequiredRows([m](const std::string& sql) { return m->QueryValues(sql); });
  if (missing.empty()) return true;
  if (!haveShipped) {
    _startUpError = "the working copy lacks " + missing + " and there is no shipped database to rebuild it from";
    return false;
  }
  // Reached only with a shipped file that has passed the check above, so the rebuilt copy does not
  // start from an incomplete source.
  if (!m->RebuildFromShipped("lacks " + missing)) {
    _startUpError = m->OpenFailure().empty() ? "the working copy lacks " + missing + " and could not be rebuilt"
                                             : m->OpenFailure();
    return false;
  }
  return true;
}

float DbManager::ApplicationVersionNumber() {
  const std::string& t = Application::version;
  float v = 0.0f;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // Only the start of the text has to be a number: "1.2.3" reads as 1.2. A text with no leading
  // number counts as 0, which is not above any positive database version and so triggers no
  // update.
  if (r.ec != std::errc()) {
    Log::Error("The application version " + t + " is not a number");
    return 0.0f;
  }
  return v;
}

// ---- Version check ----

std::optional<float> DbManager::DatabaseVersion() {
  // The settings are read first: that first read counts the session.
  auto& settings = gameSettings();
  if (!settings.count("DatabaseVersion")) return std::nullopt;
  // The stored value itself, since a text that is no number would read as 0 in the row.
  SQLManager* m = sqlManager();
  const std::vector<SqlValue> name{ToSqlValue(std::string("DatabaseVersion"))};
  auto rows = m ? m->QueryValues("SELECT value FROM GameSettings WHERE idName = ?", name) : std::nullopt;
  if (!rows || rows->empty() || rows->front().empty()) return std::nullopt;
  return VersionNumber(rows->front().front());
}

// Returns true when the stored version called for a reset, even if ResetDB then failed and kept
// the old copy; the caller does no further check in either case.
bool DbManager::CheckForTotalDbReset() {
  const std::optional<float> version = DatabaseVersion();
  if (!version) {
    // Without a readable version nothing can be compared; wiping the player's progress because
    // the version could not be read would lose it for nothing.
    Log::Error("The database has no readable DatabaseVersion; the version check is skipped");
    versionUpdateChecked = true;
    return false;
  }
  // The minimum itself is still accepted: with a minimum of 1.5, a stored 1.4 is reset and a
  // stored 1.5 is kept.
  if (*version < minVersionToResetDB) {
    ResetDB();
    return true;
  }
  versionUpdateChecked = true;
  return false;
}

// Returns true when a reset or an update was attempted, false when the database was current or its
// version unreadable. ResetDB and UpdateDB load the tables themselves, so every path ends with
// them in memory. With a minimum of 1.0, a database at 1.2 and an application at 1.3, the update
// runs.
bool DbManager::CheckDBNeedToBeUpdated() {
  if (CheckForTotalDbReset()) return true;
  if (const std::optional<float> db = DatabaseVersion(); db && ApplicationVersionNumber() > *db) {
    Log::Info("Updating DB because  App version: " + Application::version + " Database Version: " + NumberText(*db));
    UpdateDB(false);
    return true;
  }
  versionUpdateChecked = true;
  PreloadTables();
  return false;
}

bool DbManager::ResetDB() {
  Log::Info("RESET DB");
  if (!CreateDatabase()) {
    // Wiping the progress without a fresh database to start on would lose it for nothing.
    Log::Error("The database could not be reset; the progress is kept and the game goes on with the old copy");
    PreloadTables();
    versionUpdateChecked = true;
    return false;
  }
  PlayerPrefs::DeleteAll();
  // The settings have to come from the new copy before the version is written, since
  // CreateIfDoesntExist decides from the rows in memory.
  PreloadTables();
  const float app = ApplicationVersionNumber();
  // Stamps the new copy with the application's version: this call adds the row if it is lacking,
  // the next overwrites a shipped value. The following start then finds equal versions and does
  // not update.
  CreateIfDoesntExist("DatabaseVersion", app);
  SetSetting("DatabaseVersion", app);
  // The session this start counted went away with the old copy.
  CountSession();
  LoadScene(true);
  versionUpdateChecked = true;
  return true;
}

bool DbManager::UpdateDB(bool forcedByRemoteConfig) {
  PreloadTables();
  // Taken as copies, not references, because the caches holding these rows are cleared before the
  // new database is filled.
  std::vector<Currency> oldCurrencies = currencies();
  std::optional<UserSettings> oldUser;
  if (UserSettings* u = userSettings()) oldUser = *u;
  std::string remoteVersion;
  if (forcedByRemoteConfig) remoteVersion = GetRemoteSetting("database_version");

  // The new copy gets the player's values before it takes the old one's place.
  ClearCaches();
  SQLManager* m = sqlManager();
  // The caches are empty at this point, so the tables read inside the callback are fetched afresh
  // instead of being the old rows. Returning false reports that a player value could not be saved.
  const bool replaced = m && m->ReplaceFromShipped([&] {
    auto fresh = GetTable<Currency>();
    if (fresh && !fresh->empty() && !oldCurrencies.empty()) {
      Currency& first = fresh->front();
      // Only the amount of the first row moves over; its other columns and any further rows stay
      // as shipped. An old balance of 250 replaces whatever amount the shipped first row holds.
      first.amount = oldCurrencies.front().amount;
      if (!first.Save()) return false;
    } else {
      Log::Warning("The coin balance could not be carried over to the new database");
    }
    if (oldUser) {
      if (!oldUser->Save()) return false;
    } else {
      Log::Warning("The user settings could not be carried over to the new database");
    }
    // Keeps the version that the remote configuration asked for, which the shipped row would
    // otherwise replace.
    if (forcedByRemoteConfig) SetRemoteSetting("database_version", remoteVersion);
    return true;
  });

  // The callback may have cached rows of the new copy. They are dropped and read again, so that
  // memory matches whichever copy is in use after a success or a failure.
  ClearCaches();
  PreloadTables();
  versionUpdateChecked = true;
  if (!replaced) {
    Log::Error("The database could not be updated; the game goes on with the old copy");
    return false;
  }
  // An update goes back to scene 0, whereas a reset reloads the active scene.
  LoadScene(false);
  return true;
}

// Reads these tables again even if they are already in memory. Prizes and progression unlocks are
// not loaded here; their accessors fetch them through Rows.
void DbManager::PreloadTables() {
  if (auto rows = GetTable<CurrentState>(); rows && !rows->empty()) {
    _currentState = rows->front();
  } else {
    _currentState.reset();
  }
  _currencies.Forget();
  Rows(_currencies);
  std::map<std::string, GameSettings> settings;
  // The new map takes over only after a successful read, so a failed one leaves the earlier
  // settings in place.
  if (LoadGameSettings(settings)) _gameSettings = std::move(settings);
  LoadUserSettings();
  _remoteSettings.Forget();
  Rows(_remoteSettings);
}

void DbManager::LoadScene(bool activeScene) {
  Engine* e = engine();
  if (!e) {
    Log::Warning("No engine is running, so no scene is loaded after the database change");
    return;
  }
  SceneManager& scenes = e->Scenes();
  const int index = activeScene ? scenes.activeSceneIndex() : 0;
  // Guards against an active index below zero as well as a scene that is not registered; the
  // database change itself stands either way.
  if (index < 0 || !scenes.Has(index)) {
    Log::Warning("There is no scene " + std::to_string(index) + " to load after the database change");
    return;
  }
  scenes.LoadScene(index);
}

// ---- Remote settings ----

std::vector<RSettings>& DbManager::remoteSettings() { return Rows(_remoteSettings); }

// The pointer leads into the cached rows, so do not keep it across a ClearCaches, a PreloadTables
// or a table replacement. If a name occurs twice, the first row is used.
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

// The default covers both a missing row and a value that is not a whole number: "30" gives 30,
// while "30.5" gives defaultValue.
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

// Changes existing rows only; a name the table lacks is logged and not added.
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
  // Opens a transaction only when none is running. Inside a caller's transaction, own is false and
  // the commit is left to that caller.
  const bool own = !m->InTransaction() && m->BeginTransaction();
  // Three names with two values set the first two names.
  const std::size_t n = std::min(names.size(), newValues.size());
  for (std::size_t i = 0; i < n; ++i) SetRemoteSetting(names[i], newValues[i]);
  if (own && !m->Commit()) {
    // The rows in memory may now differ from the working copy: read them again.
    _remoteSettings.Forget();
  }
}

// The comparison is exact, so "yes" or a missing row both mean no ads.
bool DbManager::allowAds() { return CheckRemoteSetting("Allow_Ads", "Yes"); }

// ---- Tables in memory ----

std::vector<Currency>& DbManager::currencies() { return Rows(_currencies); }

std::vector<Prize>& DbManager::prizes() { return Rows(_prizes); }

std::vector<ProgressionUnlock>& DbManager::progressionUnlocks() { return Rows(_progressionUnlocks); }

// Null when the table has no row or cannot be read; nothing is cached then, so the next call tries
// again. The pointer is valid until the cached state is reset or reloaded.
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
  // The row enters the map only after the insert succeeded, so memory does not claim a setting
  // that the file lacks.
  if (!m || !m->Insert(row)) return;
  settings[field] = row;
}

// A newly cached table needs a line both here and in OnTableReplaced, or its old rows would
// outlive a database change.
void DbManager::ClearCaches() {
  DbManagerBase::ClearCaches();
  _remoteSettings.Forget();
  _currencies.Forget();
  _prizes.Forget();
  _progressionUnlocks.Forget();
  _currentState.reset();
}

void DbManager::OnTableReplaced(const std::string& table) {
  DbManagerBase::OnTableReplaced(table);
  _remoteSettings.ForgetIf(table);
  _currencies.ForgetIf(table);
  _prizes.ForgetIf(table);
  _progressionUnlocks.ForgetIf(table);
  // The current state is a plain optional without ForgetIf, so its table name is compared by hand.
  if (table == CurrentState::kTableName) _currentState.reset();
}

// ---- Start-up check ----

std::string DbManager::MissingRequiredRows(const ValueQuery& query) {
  // Collects every gap instead of stopping at the first, so the log names them all; an empty
  // result means nothing is missing. Taking the query as a parameter lets one check serve both the
  // shipped and the working copy.
  std::string missing;
  auto add = [&](const std::string& what) {
    if (!missing.empty()) missing += ", ";
    missing += what;
  };
  auto textsIn = [&](const char* table, const char* column) {
    std::set<std::string> found;
    // A query that fails leaves the set empty, so a missing table is reported as all of its
    // required rows missing.
    if (auto rows = query(std::string("SELECT \"") + column + "\" FROM " + table)) {
      for (const auto& r : *rows) {
        if (!r.empty()) found.insert(SqlPlainText(r.front()));
      }
    }
    return found;
  };
  if (!textsIn(GameSettings::kTableName, "idName").count("DatabaseVersion")) add("GameSettings row 'DatabaseVersion'");
  const auto remote = textsIn(RSettings::kTableName, "name");
  for (const char* name : kRemoteSettingNames) {
    if (!remote.count(name)) add(std::string("RSettings row '") + name + "'");
  }
  for (const char* table : {UserSettings::kTableName, CurrentState::kTableName, Currency::kTableName, Prize::kTableName,
                            ProgressionUnlock::kTableName}) {
    // One row of any id is enough here; its contents are not examined.
    auto rows = query(std::string("SELECT id FROM ") + table + " LIMIT 1");
    if (!rows || rows->empty()) add(std::string("a ") + table + " row");
  }
  const auto keys = textsIn(LocalizedText::kTableName, "key");
  // Every key in textkeys::kAll needs its row, so a new key has to reach the shipped database
  // together with the code that lists it.
  for (const char* key : textkeys::kAll) {
    if (!keys.count(key)) add(std::string("LocalizedText row '") + key + "'");
  }
  return missing;
}

}  // namespace ib
