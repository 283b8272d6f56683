// The preference store on SQLite: one table of key and value (an integer or a text), read once
// into a cache at open. Every write is its own committed transaction (a batch shares one) in a
// write-ahead log with full sync, so a kill at any moment loses at most the write in flight.

#include "platform/store/PlayerPrefs.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <memory>
#include <set>
#include <unordered_map>
#include <variant>

#include "platform/core/Log.h"
#include "platform/store/FileAside.h"
#include "platform/store/StoreFault.h"

namespace ib {

namespace {

namespace fs = std::filesystem;

using PrefValue = std::variant<int, std::string>;

// The one connection, its two prepared statements and the cache that answers reads. The cache is
// separate from the connection: values set while the store is closed live only here.
struct Store {
  std::unique_ptr<SQLite::Database> db;
  std::unique_ptr<SQLite::Statement> upsert;
  std::unique_ptr<SQLite::Statement> remove;
  std::unordered_map<std::string, PrefValue> cache;
  bool open = false;
  // Set by the first write to a closed store and cleared by Open, so the log gets one warning
  // instead of one per write.
  bool warnedClosed = false;
  // Counts the Batch objects alive, even when no transaction could be started. Reset leaves it
  // alone, because those objects still run their destructors and count it down.
  int batchDepth = 0;
  // True while the outermost batch has a transaction open; a nonzero batchDepth alone does not
  // mean that.
  bool batchBegun = false;
  bool batchFailed = false;  // one write of the open batch failed: none of them is kept
  long long commits = 0;
  std::vector<std::function<void()>> afterCommit;  // waiting for the open batch to commit

  // The statements go before the connection they were prepared on. The cache is kept, so reads
  // still answer after a close.
  void Reset() {
    upsert.reset();
    remove.reset();
    db.reset();  // an open batch is rolled back
    open = false;
    batchBegun = false;
    batchFailed = false;
    afterCommit.clear();
  }
};

Store& TheStore() {
  static Store store;
  return store;
}

int CountCommit(void* counter) {
  ++*static_cast<long long*>(counter);
  return 0;  // let the commit go ahead
}

// True when the prefs table (if there is one) has the key and value columns.
bool HasStoreShape(SQLite::Database& db) {
  // table_info yields no rows for a table that does not exist, so an empty set means a fresh file
  // and passes. Extra columns pass as well.
  std::set<std::string> columns;
  SQLite::Statement info(db, "PRAGMA table_info(prefs)");
  while (info.executeStep()) columns.insert(info.getColumn(1).getString());
  return columns.empty() || (columns.count("key") && columns.count("value"));
}

// Opens the file, checks it is a sound store and loads every entry. The write lock is taken
// first, so a store another program holds is told apart from a damaged one and nothing is
// read while someone else writes. The whole check runs: the store is small, and the quick
// check does not see a damaged index (a key would then be stored twice).
StoreFault OpenAt(Store& s, const std::string& path, std::string& reason) {
  try {
    s.db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    s.db->setBusyTimeout(kStoreBusyTimeoutMs);
    s.db->exec("BEGIN IMMEDIATE");
    std::string check = s.db->execAndGet("PRAGMA integrity_check").getString();
    if (check != "ok") {
      reason = "integrity check failed: " + OneLine(check);
      s.Reset();
      return StoreFault::Damaged;
    }
    if (!HasStoreShape(*s.db)) {
      reason = "its prefs table has other columns";
      s.Reset();
      return StoreFault::Damaged;
    }
    // Filled apart from s.cache, so a failure halfway through the rows leaves no partly loaded
    // cache.
    std::unordered_map<std::string, PrefValue> loaded;
    // A new file has no prefs table yet, and preparing a SELECT on a missing table would throw.
    if (s.db->execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND name = 'prefs'").getInt() > 0) {
      SQLite::Statement all(*s.db, "SELECT key, value FROM prefs");
      while (all.executeStep()) {
        std::string key = all.getColumn(0).getString();
        SQLite::Column v = all.getColumn(1);
        if (v.isInteger()) {
          long long i = v.getInt64();
          // SQLite integers have 64 bits: a stored 3000000000 does not fit an int, so it is left
          // out of the cache and GetInt answers the default for it.
          if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
            Log::Warning("PlayerPrefs: value of '" + key + "' is out of range and was ignored");
            continue;
          }
          loaded[key] = static_cast<int>(i);
        } else if (v.isText()) {
          loaded[key] = v.getString();
        } else {
          Log::Warning("PlayerPrefs: value of '" + key + "' is neither an integer nor a text and was ignored");
        }
      }
    }
    s.db->exec("COMMIT");
    std::string mode = s.db->execAndGet("PRAGMA journal_mode=WAL").getString();
    if (mode != "wal") Log::Warning("PlayerPrefs: write-ahead log unavailable, using journal mode " + mode);
    s.db->exec("PRAGMA synchronous=FULL");
    s.db->exec("CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    // Prepared after the table is created, since SQLite resolves table and column names when it
    // prepares.
    s.upsert = std::make_unique<SQLite::Statement>(
        *s.db, "INSERT INTO prefs (key, value) VALUES (?, ?) ON CONFLICT(key) DO UPDATE SET value = excluded.value");
    s.remove = std::make_unique<SQLite::Statement>(*s.db, "DELETE FROM prefs WHERE key = ?");
    s.commits = 0;
    // Installed after the commits of opening itself, so counting starts at 0 with the first write.
    // The hook keeps a pointer to the counter, which stays valid because the Store is static.
    sqlite3_commit_hook(s.db->getHandle(), &CountCommit, &s.commits);
    s.cache = std::move(loaded);
    s.open = true;
    return StoreFault::None;
  } catch (const std::exception& e) {
    reason = e.what();
    // Closing the connection ends the open transaction and gives up the write lock, so a damaged
    // file can then be moved aside.
    s.Reset();
    return FaultOf(e);
  }
}

// Logs the message, hands it to the caller if asked, and answers false so that Open can return it
// directly.
bool Fail(std::string* error, const std::string& message) {
  Log::Error("PlayerPrefs: " + message);
  if (error) *error = message;
  return false;
}

bool Usable(Store& s) {
  if (s.open) return true;
  if (!s.warnedClosed) {
    Log::Warning("PlayerPrefs: the store is not open; values are kept in memory only");
    s.warnedClosed = true;
  }
  return false;
}

// Updates the cache first, so the new value is readable in this run even when the store is closed
// or the write fails. Outside a batch the upsert commits by itself; inside one it joins the open
// transaction.
template <class V>
void Write(const std::string& key, const V& value) {
  Store& s = TheStore();
  s.cache[key] = value;
  if (!Usable(s)) return;
  try {
    // A statement that has run must be reset before SQLite accepts new bindings.
    s.upsert->reset();
    s.upsert->bind(1, key);
    s.upsert->bind(2, value);
    s.upsert->exec();
  } catch (const std::exception& e) {
    // One failed write marks the whole batch, and ~Batch then rolls back instead of committing the
    // others.
    if (s.batchBegun) s.batchFailed = true;
    Log::Error("PlayerPrefs: could not store '" + key + "': " + e.what());
  }
}

}  // namespace

// Closes any store already open, then tries the file. Only damage leads to moving it aside and
// trying once more; a lock or another failure leaves it in place. After a false the cache starts
// empty and still takes values for this run.
bool PlayerPrefs::Open(const std::string& folder, std::string* error) {
  Store& s = TheStore();
  Close();
  // Close keeps the cache, so without this a failed open would go on answering with the previous
  // store's values.
  s.cache.clear();
  s.warnedClosed = false;
  std::error_code ec;
  fs::create_directories(folder, ec);
  if (ec) return Fail(error, "cannot create the data folder " + folder + ": " + ec.message());
  const std::string path = (fs::path(folder) / "prefs.db").string();
  std::string reason;
  switch (OpenAt(s, path, reason)) {
    case StoreFault::None: return true;
    case StoreFault::Locked: return Fail(error, LockedMessage("prefs.db"));
    case StoreFault::Failed: return Fail(error, "cannot open the preference store " + path + ": " + reason);
    case StoreFault::Damaged: break;
  }
  // The companions go too: a write-ahead log left under the old name would lie beside the fresh
  // database. OpenAt has closed the connection by now.
  std::string aside = MoveAside(path, {"-wal", "-shm", "-journal"});
  if (aside.empty()) {
    return Fail(error, "prefs.db is unreadable (" + reason +
                           ") and could not be moved aside; values are kept in memory only");
  }
  Log::Error("PlayerPrefs: prefs.db is unreadable (" + reason + "); moved it aside as " +
             fs::path(aside).filename().string() + " and started a fresh store");
  if (OpenAt(s, path, reason) == StoreFault::None) return true;
  return Fail(error, "cannot create a fresh prefs.db: " + reason);
}

// A batch still open is rolled back and its waiting callbacks are dropped without running.
void PlayerPrefs::Close() {
  Store& s = TheStore();
  s.Reset();
}

bool PlayerPrefs::IsOpen() { return TheStore().open; }

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
  Store& s = TheStore();
  auto it = s.cache.find(key);
  if (it == s.cache.end()) return defaultValue;
  if (auto* i = std::get_if<int>(&it->second)) return *i;
  return defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Write(key, value); }

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
  Store& s = TheStore();
  auto it = s.cache.find(key);
  if (it == s.cache.end()) return defaultValue;
  if (auto* t = std::get_if<std::string>(&it->second)) return *t;
  return defaultValue;
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Write(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return TheStore().cache.count(key) > 0; }

// Works like Write: the cache changes first, and a failure inside a batch condemns the batch.
void PlayerPrefs::DeleteKey(const std::string& key) {
  Store& s = TheStore();
  s.cache.erase(key);
  if (!Usable(s)) return;
  try {
    s.remove->reset();
    s.remove->bind(1, key);
    s.remove->exec();
  } catch (const std::exception& e) {
    if (s.batchBegun) s.batchFailed = true;
    Log::Error("PlayerPrefs: could not delete '" + key + "': " + e.what());
  }
}

std::vector<PlayerPrefs::Entry> PlayerPrefs::Entries() {
  std::vector<Entry> out;
  for (const auto& [key, value] : TheStore().cache) {
    Entry e;
    e.key = key;
    if (auto* i = std::get_if<int>(&value)) {
      e.isInt = true;
      e.intValue = *i;
    } else {
      e.text = std::get<std::string>(value);
    }
    out.push_back(std::move(e));
  }
  // The cache has no order of its own. Keys compare by byte, so "Z" comes before "a".
  std::sort(out.begin(), out.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
  return out;
}

long long PlayerPrefs::CommitCount() { return TheStore().commits; }

void PlayerPrefs::AfterCommit(std::function<void()> callback) {
  Store& s = TheStore();
  // Asks for a real transaction, not just a live Batch. When the store is closed or BEGIN failed
  // there is no commit to wait for, and the callback runs at once.
  if (s.batchBegun) {
    s.afterCommit.push_back(std::move(callback));
  } else {
    callback();
  }
}

// Counts itself before looking at the store, so the destructor can count down in every case. Of
// two nested batches the outer takes the depth from 0 to 1 and begins; the inner takes it from 1
// to 2 and returns.
PlayerPrefs::Batch::Batch() {
  Store& s = TheStore();
  if (s.batchDepth++ > 0 || !s.open) return;
  try {
    // IMMEDIATE takes the write lock here, so a conflict with another program shows before the
    // first write of the batch.
    s.db->exec("BEGIN IMMEDIATE");
    s.batchBegun = true;
  } catch (const std::exception& e) {
    Log::Error(std::string("PlayerPrefs: could not start a batch; its writes go one by one: ") + e.what());
  }
}

// Inner batches only count down. If Close or Open ran while the batch was alive, batchBegun is
// already false and there is nothing to commit.
PlayerPrefs::Batch::~Batch() {
  Store& s = TheStore();
  if (--s.batchDepth > 0 || !s.batchBegun) return;
  s.batchBegun = false;
  if (!s.open) return;
  // Taken out of the store first, so a callback that starts a batch or calls AfterCommit does not
  // change the list being walked.
  std::vector<std::function<void()>> waiting = std::move(s.afterCommit);
  s.afterCommit.clear();
  bool committed = false;
  try {
    if (s.batchFailed) {
      // Cleared so the next batch does not start out as failed.
      s.batchFailed = false;
      Log::Error("PlayerPrefs: a write of a batch failed, so none of its writes was stored");
      s.db->exec("ROLLBACK");
      return;
    }
    s.db->exec("COMMIT");
    committed = true;
  } catch (const std::exception& e) {
    Log::Error(std::string("PlayerPrefs: could not store a batch of writes: ") + e.what());
    try {
      s.db->exec("ROLLBACK");
    } catch (const std::exception&) {
      // The failed commit already ended the transaction.
    }
  }
  if (committed) {
    for (auto& callback : waiting) callback();
  }
}

// Inside a batch this joins the transaction, so a rollback brings the stored rows back.
void PlayerPrefs::DeleteAll() {
  Store& s = TheStore();
  s.cache.clear();
  if (!Usable(s)) return;
  try {
    s.db->exec("DELETE FROM prefs");
  } catch (const std::exception& e) {
    if (s.batchBegun) s.batchFailed = true;
    Log::Error(std::string("PlayerPrefs: could not delete every key: ") + e.what());
  }
}

}  // namespace ib
