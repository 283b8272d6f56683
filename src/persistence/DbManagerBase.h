#pragma once
// The database component: typed questions to the game database's working copy through the
// SQL wrapper on the same node (added when missing). Numeric settings, the user-settings row
// and the texts are read once and kept; every change is written to the working copy at once.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "persistence/GameSettings.h"
#include "persistence/LocalizedText.h"
#include "persistence/UserSettings.h"
#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/store/SQLManager.h"
#include "platform/store/WhereClause.h"

namespace ib {

class DbManagerBase : public Component {
  IB_COMPONENT(DbManagerBase)

 public:
  // Every row of table T. No list when the query failed ("Query Error: " + the SQL is logged).
  template <class T>
  std::optional<std::vector<T>> GetTable() {
    const std::string sql = std::string("SELECT * FROM ") + T::kTableName;
    SQLManager* m = sqlManager();
    auto rows = m ? m->Query<T>(sql) : std::nullopt;
    if (!rows) Log::Error("Query Error: " + sql);
    return rows;
  }
  // Every row of table T that passes the filter; its values are bound, never spliced into the
  // statement, and its columns must be columns of T.
  template <class T>
  std::optional<std::vector<T>> GetTable(const WhereClause& where) {
    std::string sql = std::string("SELECT * FROM ") + T::kTableName;
    if (where.empty()) return GetTable<T>();
    std::string text = sql + " WHERE " + where.text();
    std::string stranger;
    if (!where.valid()) {
      Log::Error("Query Error: " + text + " (" + where.error() + ")");
      return std::nullopt;
    }
    if (!where.UsesOnly(ColumnsOf<T>(), &stranger)) {
      Log::Error("Query Error: " + text + " (" + stranger + " is not a column of " + T::kTableName + ")");
      return std::nullopt;
    }
    SQLManager* m = sqlManager();
    auto rows = m ? m->QueryWith<T>(sql + " WHERE " + where.sql(), where.values()) : std::nullopt;
    if (!rows) Log::Error("Query Error: " + text);
    return rows;
  }

  // The value of the numeric setting (0, with an error, when there is no such setting).
  float GetSetting(const std::string& name);
  // Stores the new value; answers the value before the change.
  float SetSetting(const std::string& name, float newValue);
  // Adds to the value and stores it; answers the new value.
  float IncrementSetting(const std::string& name, float increment);
  // True when the setting's value is 1.
  bool IsSettingTrue(const std::string& name);
  // Fills newSettings with a fresh read of the settings table, once.
  void RefreshNewSettings();
  float GetNewSetting(const std::string& key);

  // Replaces every row of T's table with the entries (in one transaction).
  template <class T>
  bool ReplaceTable(std::vector<T> entries) {
    SQLManager* m = sqlManager();
    if (!m) return false;
    const bool own = !m->InTransaction() && m->BeginTransaction();
    bool ok = m->Execute(std::string("DELETE FROM ") + T::kTableName);
    ok = ok && (entries.empty() || m->InsertAll(entries) == static_cast<int>(entries.size()));
    if (own) {
      if (ok) {
        ok = m->Commit();
      } else {
        m->Rollback();
      }
    }
    if (!ok) Log::Error(std::string("Could not replace the table ") + T::kTableName);
    OnTableReplaced(T::kTableName);
    return ok;
  }

  // Replaces the working copy with a fresh copy of the shipped database; false (the old copy
  // kept) when it could not be made.
  bool CreateDatabase();
  // Opens the working copy (making it when it does not exist).
  void UpdateDatabase();

  // The text of the key in the player's language; empty when the key is missing (an error is
  // logged) or the language has no column.
  std::string Localize(const std::string& key);
  // The first text row with this key.
  std::optional<LocalizedText> GetTextByKey(const std::string& key);

  // Builds a filter for GetTable from pairs of (column with operator, value):
  // HashWhere("idName =", "DatabaseVersion", "value >", 5) reads
  // idName = 'DatabaseVersion' AND value > 5 and binds both values when it runs.
  template <class... A>
  static WhereClause HashWhere(const A&... args) {
    return ::ib::HashWhere(args...);
  }

  // The working copy's path.
  static std::string persistentDbPath();
  // The shipped database's path without and with ".bytes".
  static std::string projectDbName();
  static std::string projectDbPath();

  // The numeric settings by name, loaded on first use (which counts a session).
  std::map<std::string, GameSettings>& gameSettings();
  // The first user-settings row; null when the table has none.
  UserSettings* userSettings();
  // Every text row, loaded on first use.
  const std::vector<LocalizedText>& texts();
  // The wrapper on this node.
  SQLManager* sqlManager();

  std::map<std::string, GameSettings> newSettings;

 protected:
  // Forgets every table read so far (after the working copy was replaced).
  virtual void ClearCaches();
  // A table was replaced: its cached rows are stale.
  virtual void OnTableReplaced(const std::string& table);
  // Reads the settings table into the dictionary.
  bool LoadGameSettings(std::map<std::string, GameSettings>& into);
  // Reads the first user-settings row.
  void LoadUserSettings();
  // Counts this start of the database component in the user settings (once the contents are
  // recent enough to carry the counter).
  void CountSession();

  // A table kept in memory: read on first use, read again after Forget.
  template <class T>
  struct KeptTable {
    std::vector<T> rows;
    bool loaded = false;
    void Forget() {
      rows.clear();
      loaded = false;
    }
    // Forgets the rows when the named table is T's.
    void ForgetIf(const std::string& table) {
      if (table == T::kTableName) Forget();
    }
  };
  // The kept rows, read now when they are not in memory (empty, and read again next time, when
  // the query failed).
  template <class T>
  std::vector<T>& Rows(KeptTable<T>& table) {
    if (!table.loaded) {
      auto read = GetTable<T>();
      table.loaded = read.has_value();
      table.rows = read ? std::move(*read) : std::vector<T>{};
    }
    return table.rows;
  }

  std::map<std::string, GameSettings> _gameSettings;
  Ref<SQLManager> _sqlManager;
  std::optional<UserSettings> _userSettings;
  KeptTable<LocalizedText> _texts;
  std::set<std::string> _missingKeys;  // keys already reported missing
};

}  // namespace ib
