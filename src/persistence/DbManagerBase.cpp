/*
 * Settings, the user row and the texts are answered from memory: the first question runs a SELECT
 * through the SQL wrapper, and later ones reuse its rows until ClearCaches or OnTableReplaced
 * drops them. A changed setting is written to the kept row first and then stored with Save.
 * Loading the settings also raises the session counter in the user row. Localize combines two of
 * these caches, finding the text row by key and its column by the player's language code.
 */
#include "persistence/DbManagerBase.h"

#include <filesystem>
#include <limits>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(DbManagerBase);

// The kept reference is tested with IsDestroyed because the wrapper may go away before this
// component does; the node is then searched again. Without a node the answer is null, so callers
// must check it.
SQLManager* DbManagerBase::sqlManager() {
  if (_sqlManager && !_sqlManager->IsDestroyed()) return _sqlManager.get();
  if (!node()) return nullptr;
  SQLManager* m = node()->GetComponent<SQLManager>();
  if (!m) {
    Log::Info("The database component found no SQL wrapper on its node and added one");
    m = node()->AddComponent<SQLManager>();
  }
  _sqlManager = m;
  return m;
}

// The dictionary is emptied only once the rows have arrived, so a failed query leaves it as it
// was. If two rows share an idName, the later one wins.
bool DbManagerBase::LoadGameSettings(std::map<std::string, GameSettings>& into) {
  auto rows = GetTable<GameSettings>();
  if (!rows) return false;
  into.clear();
  for (auto& r : *rows) into[r.idName] = r;
  return true;
}

// An empty dictionary counts as not loaded, so a failed read is tried again at the next call. It
// must be filled before CountSession runs, which looks up DatabaseVersion in it.
std::map<std::string, GameSettings>& DbManagerBase::gameSettings() {
  // Each start of the database component reads the settings first, which counts the session.
  if (_gameSettings.empty() && LoadGameSettings(_gameSettings)) CountSession();
  return _gameSettings;
}

// The version must be above 5: contents at 5 count nothing, contents at 6 do.
void DbManagerBase::CountSession() {
  auto it = _gameSettings.find("DatabaseVersion");
  if (it == _gameSettings.end() || !(it->second.value > 5.0f)) return;
  UserSettings* u = userSettings();
  // A counter at its largest value stays there.
  if (u && u->sessionNumber() < std::numeric_limits<int>::max()) u->SetSessionNumber(u->sessionNumber() + 1);
}

// A failed query and an empty table both leave no row, but only the empty table is reported here,
// as GetTable has already logged the failure.
void DbManagerBase::LoadUserSettings() {
  auto rows = GetTable<UserSettings>();
  if (rows && !rows->empty()) {
    _userSettings = std::move(rows->front());
  } else {
    _userSettings.reset();
    if (rows) Log::Error("The database has no UserSettings row");
  }
}

// The pointer leads into the cache, so don't hold it across ClearCaches or a replacement of the
// UserSettings table. With no row kept, each call queries again.
UserSettings* DbManagerBase::userSettings() {
  if (!_userSettings) LoadUserSettings();
  return _userSettings ? &*_userSettings : nullptr;
}

const std::vector<LocalizedText>& DbManagerBase::texts() { return Rows(_texts); }

float DbManagerBase::GetSetting(const std::string& name) {
  auto& s = gameSettings();
  auto it = s.find(name);
  if (it == s.end()) {
    Log::Error("There is no GameSettings row named " + name);
    return 0.0f;
  }
  return it->second.value;
}

// A missing name is not added, and the 0 it returns looks just like a previous value of 0.
float DbManagerBase::SetSetting(const std::string& name, float newValue) {
  auto& s = gameSettings();
  auto it = s.find(name);
  if (it == s.end()) {
    Log::Error("There is no GameSettings row named " + name);
    return 0.0f;
  }
  float previous = it->second.value;
  it->second.value = newValue;
  it->second.Save();
  return previous;
}

float DbManagerBase::IncrementSetting(const std::string& name, float increment) {
  auto& s = gameSettings();
  auto it = s.find(name);
  if (it == s.end()) {
    Log::Error("There is no GameSettings row named " + name);
    return 0.0f;
  }
  it->second.value += increment;
  it->second.Save();
  return it->second.value;
}

// The comparison is exact: 2 is not true, and neither is a missing setting, which GetSetting reads
// as 0.
bool DbManagerBase::IsSettingTrue(const std::string& name) { return GetSetting(name) == 1.0f; }

// Rows already held are kept, so a newer read needs newSettings emptied first.
void DbManagerBase::RefreshNewSettings() {
  if (!newSettings.empty()) return;
  LoadGameSettings(newSettings);
}

float DbManagerBase::GetNewSetting(const std::string& key) {
  auto it = newSettings.find(key);
  if (it == newSettings.end()) {
    Log::Error("There is no new GameSettings row named " + key);
    return 0.0f;
  }
  return it->second.value;
}

// The caches go first, so that the next question reads the new copy instead of rows from the old
// one.
bool DbManagerBase::CreateDatabase() {
  ClearCaches();
  SQLManager* m = sqlManager();
  return m && m->Initialise(true);
}

void DbManagerBase::UpdateDatabase() {
  if (SQLManager* m = sqlManager()) m->Initialise(false);
}

std::optional<LocalizedText> DbManagerBase::GetTextByKey(const std::string& key) {
  for (const auto& t : texts()) {
    if (t.key == key) return t;
  }
  return std::nullopt;
}

std::string DbManagerBase::Localize(const std::string& key) {
  auto row = GetTextByKey(key);
  if (!row) {
    // Said once per key: many texts on screen may share a key, and each refreshes again at
    // every change of language.
    if (_missingKeys.insert(key).second) {
      Log::Error(std::string("There is no ") + LocalizedText::kTableName + " with the key " + key);
    }
    return "";
  }
  UserSettings* u = userSettings();
  const std::string code = u ? u->shortLanguage() : "xx";
  const std::string* text = row->Column(code);
  return text ? *text : "";
}

void DbManagerBase::ClearCaches() {
  _gameSettings.clear();
  newSettings.clear();
  _userSettings.reset();
  _texts.Forget();
}

// Both dictionaries come from the GameSettings table, so they are dropped together.
void DbManagerBase::OnTableReplaced(const std::string& table) {
  if (table == GameSettings::kTableName) {
    _gameSettings.clear();
    newSettings.clear();
  } else if (table == UserSettings::kTableName) {
    _userSettings.reset();
  }
  _texts.ForgetIf(table);
}

std::string DbManagerBase::persistentDbPath() {
  return (std::filesystem::path(Application::persistentDataPath) / "cache.tmp").string();
}

std::string DbManagerBase::projectDbPath() { return Application::shippedDatabasePath; }

// The length is checked before the subtraction, which would wrap around on a shorter path.
// "game.bytes" gives "game"; a path without the ending is returned whole.
std::string DbManagerBase::projectDbName() {
  std::string p = Application::shippedDatabasePath;
  const std::string ext = ".bytes";
  if (p.size() >= ext.size() && p.compare(p.size() - ext.size(), ext.size(), ext) == 0) p.resize(p.size() - ext.size());
  return p;
}

}  // namespace ib
