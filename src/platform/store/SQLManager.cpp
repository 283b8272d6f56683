/*
 * Keeps a writable working copy of a shipped SQLite database in the data folder and runs SQL on
 * it. Initialise builds the copy when there is none and opens it; what OpenFile finds decides
 * whether it is used, rebuilt or reported as a failure. Queries, row writes and transactions all
 * pass through Run, which opens the copy on demand and may rebuild it once when a statement meets
 * damage. New copies are filled under a .part name and then renamed into place. Impl holds the
 * connection and the flags these paths share.
 */
#include "platform/store/SQLManager.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

#include <cstring>
#include <filesystem>
#include <set>

#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/store/DurableFile.h"
#include "platform/store/FileAside.h"

namespace ib {

IB_REGISTER_COMPONENT(SQLManager);
IB_REGISTER_COMPONENT(CustomSQLManager);

namespace fs = std::filesystem;

namespace {

// SQLite keeps these beside a database under the same name, so they are moved or removed together
// with it.
const std::vector<std::string> kJournalSuffixes = {"-journal", "-wal", "-shm"};

// A result row of a running statement.
class StatementRow final : public SqlRow {
 public:
  // Holds references, so the statement and the names must outlive it. It reads whatever row the
  // statement stands on, which lets one object serve a whole loop; values needed later must be
  // taken before the next step.
  StatementRow(SQLite::Statement& st, const std::vector<std::string>& names) : st_(st), names_(names) {}
  int ColumnIndex(const char* name) const override {
    for (std::size_t i = 0; i < names_.size(); ++i) {
      // The match is exact in case, and of two columns with the same name the first wins.
      if (names_[i] == name) return static_cast<int>(i);
    }
    return -1;
  }
  int ColumnCount() const override { return static_cast<int>(names_.size()); }
  SqlValue Value(int index) const override {
    SQLite::Column c = st_.getColumn(index);
    switch (c.getType()) {
      case SQLITE_INTEGER: return static_cast<long long>(c.getInt64());
      case SQLITE_FLOAT: return c.getDouble();
      case SQLITE_NULL: return std::monostate{};
      // Texts and blobs both arrive as a string of their bytes.
      default: return c.getString();
    }
  }

 private:
  SQLite::Statement& st_;
  const std::vector<std::string>& names_;
};

void Bind(SQLite::Statement& st, const std::vector<SqlValue>& params) {
  for (std::size_t i = 0; i < params.size(); ++i) {
    // SQLite counts placeholders from 1, not 0.
    const int at = static_cast<int>(i) + 1;
    const SqlValue& v = params[i];
    if (auto* n = std::get_if<long long>(&v)) {
      st.bind(at, static_cast<int64_t>(*n));
    } else if (auto* d = std::get_if<double>(&v)) {
      st.bind(at, *d);
    } else if (auto* s = std::get_if<std::string>(&v)) {
      st.bind(at, *s);
    } else {
      // A bind without a value stores NULL.
      st.bind(at);
    }
  }
}

// Names cannot be bound as parameters, so they are written into the SQL in double quotes, with
// inner quotes doubled: a"b becomes "a""b".
std::string Quoted(const std::string& identifier) {
  std::string out = "\"";
  for (char c : identifier) {
    if (c == '"') out += '"';
    out += c;
  }
  return out + "\"";
}

// The column list, placeholders and values of an INSERT, for the columns the filter keeps.
struct InsertParts {
  std::string names, marks;
  std::vector<SqlValue> values;
};

// Names, marks and values grow together, so the nth mark belongs to the nth value. With id, name
// and level and a filter that drops id, names is "name", "level" and marks is ?, ?.
template <class Keep>
InsertParts InsertColumns(const std::vector<std::pair<std::string, SqlValue>>& columns, Keep keep) {
  InsertParts p;
  for (const auto& [name, value] : columns) {
    if (!keep(name)) continue;
    // Tests what was kept, not the position, so a dropped first column leaves no leading comma.
    if (!p.values.empty()) {
      p.names += ", ";
      p.marks += ", ";
    }
    p.names += Quoted(name);
    p.marks += "?";
    p.values.push_back(value);
  }
  return p;
}

// An empty column list is not valid SQL, so a row with nothing to write uses DEFAULT VALUES and
// gets the table's own defaults.
std::string InsertSql(const char* verb, const std::string& table, const InsertParts& p) {
  return std::string(verb) + " INTO " + Quoted(table) +
         (p.values.empty() ? std::string(" DEFAULT VALUES") : " (" + p.names + ") VALUES (" + p.marks + ")");
}

std::vector<SqlValue> ValuesOf(const SqlRow& r) {
  std::vector<SqlValue> values;
  for (int i = 0; i < r.ColumnCount(); ++i) values.push_back(r.Value(i));
  return values;
}

// Errors are ignored: usually some of these files do not exist.
void RemoveWithJournals(const std::string& path) {
  std::error_code ec;
  fs::remove(path, ec);
  for (const auto& s : kJournalSuffixes) fs::remove(path + s, ec);
}

// Rules out separators and the dot names, so the name joined to the data folder stays directly
// inside it.
bool IsPlainFileName(const std::string& name) {
  return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
         name.find('\\') == std::string::npos;
}

int CountCommit(void* counter) {
  ++*static_cast<long long*>(counter);
  return 0;  // let the commit go ahead
}

using CarriedRow = std::vector<std::pair<std::string, SqlValue>>;
struct CarriedTable {
  std::string name;
  std::vector<CarriedRow> rows;
};

// Reads what can still be read of the kept tables from an unreadable working copy.
std::vector<CarriedTable> ReadCarryOver(const std::string& path, const std::vector<std::string>& tables) {
  std::vector<CarriedTable> out;
  if (tables.empty()) return out;
  try {
    SQLite::Database old(path, SQLite::OPEN_READONLY);
    for (const auto& t : tables) {
      // Each table has its own try, so damage in one does not stop the next from being read.
      CarriedTable ct{t, {}};
      try {
        SQLite::Statement st(old, "SELECT * FROM " + Quoted(t));
        const int n = st.getColumnCount();
        while (st.executeStep()) {
          CarriedRow row;
          std::vector<std::string> names;
          for (int i = 0; i < n; ++i) names.push_back(st.getColumnName(i));
          StatementRow r(st, names);
          for (int i = 0; i < n; ++i) row.emplace_back(names[i], r.Value(i));
          ct.rows.push_back(std::move(row));
        }
      } catch (const std::exception&) {
        // What was read before the damage is kept.
      }
      if (!ct.rows.empty()) out.push_back(std::move(ct));
    }
  } catch (const std::exception&) {
  }
  return out;
}

// Writes the carried rows into the fresh working copy (inside the caller's transaction), only
// into columns it has; a table that fails is left as shipped.
std::string WriteCarryOver(SQLite::Database& db, const std::vector<CarriedTable>& carried) {
  std::string summary;
  for (const auto& ct : carried) {
    try {
      std::set<std::string> columns;
      SQLite::Statement info(db, "PRAGMA table_info(" + Quoted(ct.name) + ")");
      while (info.executeStep()) columns.insert(info.getColumn(1).getString());
      if (columns.empty()) continue;
      // The savepoint lets one table be undone while the caller's transaction goes on. ROLLBACK TO
      // undoes the rows but leaves the savepoint open, which is why a RELEASE follows it.
      db.exec("SAVEPOINT carry");
      int kept = 0;
      try {
        for (const auto& row : ct.rows) {
          // Columns the fresh table no longer has are dropped; new ones it has gained get their
          // defaults.
          InsertParts parts = InsertColumns(row, [&](const std::string& name) { return columns.count(name) > 0; });
          if (parts.values.empty()) continue;
          // REPLACE lets the carried row win over a shipped row with the same key.
          SQLite::Statement ins(db, InsertSql("INSERT OR REPLACE", ct.name, parts));
          Bind(ins, parts.values);
          ins.exec();
          ++kept;
        }
      } catch (const std::exception&) {
        db.exec("ROLLBACK TO carry");
        db.exec("RELEASE carry");
        throw;
      }
      db.exec("RELEASE carry");
      if (kept > 0) {
        if (!summary.empty()) summary += ", ";
        summary += ct.name + " (" + std::to_string(kept) + (kept == 1 ? " row)" : " rows)");
      }
    } catch (const std::exception& e) {
      Log::Warning("SQL: could not carry the " + ct.name + " rows over: " + e.what());
    }
  }
  return summary;
}

}  // namespace

struct SQLManager::Impl {
  std::unique_ptr<SQLite::Database> db;
  std::unique_ptr<SQLite::Database> shipped;  // read only, for questions about the shipped file
  // The file the shipped connection was opened on; when the path changes, QueryShipped opens the
  // new one.
  std::string shippedOpenPath;
  std::string failure;
  bool failureLasts = false;  // a lock or an I/O failure: the run stops, so nothing tries again
  // Tracks transactions started through BeginTransaction. Run reads it to decide whether a damaged
  // copy may be rebuilt.
  bool inTransaction = false;
  bool rebuilding = false;
  // Keeps repeated attempts to build from logging the same missing file again; cleared once the
  // file is found.
  bool reportedMissingShipped = false;
  long long commits = 0;
  int lastChanges = 0;
};

SQLManager::SQLManager() : impl_(std::make_unique<Impl>()) {}
SQLManager::~SQLManager() = default;

void SQLManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("databaseFile", databaseFile);
  v.Field("workingCopyName", workingCopyName);
}

// The first manager to wake becomes the shared instance. The result of opening is not used here,
// because EnsureOpen tries again at the first statement unless the failure lasts.
void SQLManager::Awake() {
  if (!instance_) instance_ = this;
  Initialise(false);
}

void SQLManager::OnDestroy() { Close(); }

// An empty answer means no data folder is set. A name such as "../x.db" falls back to cache.tmp.
std::string SQLManager::WorkingCopyPath() const {
  if (Application::persistentDataPath.empty()) return "";
  std::string name = workingCopyName;
  if (!IsPlainFileName(name)) {
    Log::Warning("SQL: working copy name '" + name + "' is not a plain file name; using cache.tmp");
    name = "cache.tmp";
  }
  return (fs::path(Application::persistentDataPath) / name).string();
}

std::string SQLManager::ShippedDatabasePath() const {
  return databaseFile.empty() ? Application::shippedDatabasePath : databaseFile;
}

bool SQLManager::IsInitialised() const { return impl_->db != nullptr; }

const std::string& SQLManager::OpenFailure() const { return impl_->failure; }

bool SQLManager::HasShippedDatabase() const {
  const std::string shipped = ShippedDatabasePath();
  std::error_code ec;
  return !shipped.empty() && fs::is_regular_file(shipped, ec);
}

// Closing the connection rolls an open transaction back, so the flag goes with it. The connection
// to the shipped file stays open.
void SQLManager::Close() {
  impl_->inTransaction = false;
  impl_->db.reset();
}

// Logs and records the failure, and answers false for the caller to return. A lasting one keeps
// EnsureOpen from opening again until Initialise or ReplaceFromShipped clears it.
bool SQLManager::Failure(const std::string& message, bool lasting) {
  Log::Error("SQL: " + message);
  impl_->failure = message;
  impl_->failureLasts = lasting;
  return false;
}

// With force the copy is replaced by the shipped file and nothing is carried over. Without it an
// open copy is left alone, and an existing file is opened, not rebuilt.
bool SQLManager::Initialise(bool force) {
  if (force) return ReplaceFromShipped(nullptr);
  if (impl_->db) return true;
  const std::string path = WorkingCopyPath();
  if (path.empty()) return Failure("no data folder is set, so the working copy cannot be opened", false);
  impl_->failure.clear();
  impl_->failureLasts = false;
  std::error_code ec;
  fs::create_directories(Application::persistentDataPath, ec);
  if (!fs::exists(path, ec) && !BuildFromShipped(path, nullptr)) return false;
  return OpenWorkingCopy(path);
}

bool SQLManager::EnsureOpen() { return impl_->db || (!impl_->failureLasts && Initialise(false)); }

// Only damage leads to a rebuild. A copy that is locked or cannot be read for another reason stays
// untouched, since its contents may be sound.
bool SQLManager::OpenWorkingCopy(const std::string& path) {
  std::string reason;
  switch (OpenFile(path, reason)) {
    case StoreFault::None: return true;
    case StoreFault::Damaged: return Rebuild(reason, true);
    case StoreFault::Locked: return Failure(LockedMessage(fs::path(path).filename().string()));
    case StoreFault::Failed: break;
  }
  return Failure("cannot open the working copy " + path + ": " + reason);
}

// The connection stays local until every check has passed. On an early return its destructor ends
// the transaction and frees the lock, and impl_->db keeps what it had.
StoreFault SQLManager::OpenFile(const std::string& path, std::string& reason) {
  try {
    // Without OPEN_CREATE a missing file is an error instead of a new empty database.
    auto db = std::make_unique<SQLite::Database>(path, SQLite::OPEN_READWRITE);
    db->setBusyTimeout(kStoreBusyTimeoutMs);
    // The write lock is taken first, so a copy another program holds is told apart from a
    // damaged one.
    db->exec("BEGIN IMMEDIATE");
    std::string check = db->execAndGet("PRAGMA quick_check").getString();
    if (check != "ok") {
      // The first finding is enough for the log line.
      reason = "integrity check: " + OneLine(check);
      return StoreFault::Damaged;
    }
    // An empty file is a valid SQLite database and passes the check, so the tables are counted
    // too.
    if (db->execAndGet("SELECT count(*) FROM sqlite_master WHERE type = 'table'").getInt() == 0) {
      reason = "it holds no tables";
      return StoreFault::Damaged;
    }
    // The synchronous level cannot be changed within a transaction, so this one ends first.
    db->exec("COMMIT");
    db->exec("PRAGMA synchronous=FULL");
    impl_->commits = 0;
    sqlite3_commit_hook(db->getHandle(), &CountCommit, &impl_->commits);
    impl_->db = std::move(db);
    return StoreFault::None;
  } catch (const std::exception& e) {
    reason = e.what();
    return FaultOf(e);
  }
}

// Copies the shipped file to the .part name, lets fill write into it, then renames it over path.
// While fill runs, impl_->db is the part file, so any earlier connection must be closed before the
// call. On return no connection is open, and the caller opens the result.
bool SQLManager::BuildFromShipped(const std::string& path, const std::function<bool()>& fill) {
  const std::string shipped = ShippedDatabasePath();
  if (!HasShippedDatabase()) {
    const std::string message = "the shipped database " + shipped + " is missing, so the working copy cannot be made";
    if (impl_->reportedMissingShipped) {
      // Already logged once, but OpenFailure must still answer the current reason.
      impl_->failure = message;
      return false;
    }
    impl_->reportedMissingShipped = true;
    return Failure(message, false);
  }
  impl_->reportedMissingShipped = false;
  auto step = [](const char* name) {
    if (onBuildStep) onBuildStep(name);
  };
  const std::string part = path + ".part";
  // A run killed midway can leave a part file or its journals behind.
  RemoveWithJournals(part);
  // A first copy holds nothing of the player's yet; one that takes the place of a copy, or
  // carries the player's values, must reach the disk before it is relied on.
  std::error_code ec;
  const bool replacing = fill != nullptr || fs::exists(path, ec);
  std::string error;
  if (!CopyWholeFile(shipped, part, replacing, error)) {
    return Failure("could not copy the shipped database to " + path + ": " + error);
  }
  step("copied");
  if (fill) {
    std::string reason;
    if (OpenFile(part, reason) != StoreFault::None) {
      Close();
      RemoveWithJournals(part);
      return Failure("the shipped database " + shipped + " cannot be opened (" + reason + ")");
    }
    bool ok = BeginTransaction();
    ok = ok && fill();
    // A failed BEGIN or fill ends here too; Rollback does nothing when no transaction was begun.
    ok = ok ? Commit() : (Rollback(), false);
    // The connection must be gone before the rename, so SQLite has finished with the part file and
    // its journals.
    Close();
    if (!ok) {
      RemoveWithJournals(part);
      Log::Error("SQL: the new working copy could not be filled; the old one is kept");
      return false;
    }
    step("carried over");
  }
  // A journal left beside the old copy must never be played into the new one.
  for (const auto& s : kJournalSuffixes) fs::remove(path + s, ec);
  if (!RenameOver(part, path, replacing, error)) {
    RemoveWithJournals(part);
    return Failure(error);
  }
  step("renamed");
  return true;
}

// Starts the working copy again from the shipped file, with carryOver as the fill step that writes
// into the new copy before it takes the old one's place.
bool SQLManager::ReplaceFromShipped(const std::function<bool()>& carryOver) {
  const std::string path = WorkingCopyPath();
  if (path.empty()) return Failure("no data folder is set, so the working copy cannot be opened", false);
  if (!HasShippedDatabase()) {
    // Starting again needs the shipped file; without it the player's copy is all there is.
    Log::Error("SQL: the shipped database " + ShippedDatabasePath() + " is missing; the working copy is kept as it is");
    std::error_code ec;
    // The old copy is opened if it can be, but the answer stays false because nothing was
    // replaced.
    if (!impl_->db && fs::exists(path, ec)) Initialise(false);
    return false;
  }
  Close();
  impl_->failure.clear();
  impl_->failureLasts = false;
  std::error_code ec;
  fs::create_directories(Application::persistentDataPath, ec);
  const bool built = BuildFromShipped(path, carryOver);
  // Whatever happened, the disk holds the old copy or the finished new one: that is opened.
  if (!fs::exists(path, ec)) return false;
  // Opening comes first in the condition, so the old copy is opened again even when the build
  // failed; the answer is true only if both worked.
  return OpenWorkingCopy(path) && built;
}

// For a copy that can be read but is unusable: it is not moved aside and stays in place until the
// new one is renamed over it.
bool SQLManager::RebuildFromShipped(const std::string& reason) { return Rebuild(reason, false); }

// Saves the rows of the kept tables in memory, builds a new copy with those rows in it and opens
// that. A damaged copy is moved aside first.
bool SQLManager::Rebuild(const std::string& reason, bool damaged) {
  // Building runs BEGIN through Run, which may ask for a rebuild when it meets damage. The flag
  // stops that from nesting.
  if (impl_->rebuilding) return false;
  impl_->rebuilding = true;
  // Clears the flag on every way out, including an exception.
  struct Done {
    bool& flag;
    ~Done() { flag = false; }
  } done{impl_->rebuilding};

  const std::string path = WorkingCopyPath();
  const std::string name = fs::path(path).filename().string();
  if (!HasShippedDatabase()) {
    return Failure("the working copy " + name + " " + (damaged ? "could not be read (" : "is unusable (") + reason +
                   ") and the shipped database " + ShippedDatabasePath() + " is missing");
  }
  Close();
  // Read before the file is moved or replaced, while it still has its name.
  auto carried = ReadCarryOver(path, TablesKeptOnRebuild());
  std::string aside;
  if (damaged) {
    // The damaged bytes are kept for a look later; the game starts on a rebuilt copy.
    aside = MoveAside(path, kJournalSuffixes);
    if (aside.empty()) {
      return Failure("the working copy " + path + " cannot be read (" + reason + ") and could not be moved aside");
    }
  }
  std::string kept;
  const bool built = BuildFromShipped(path, [&] {
    kept = WriteCarryOver(*impl_->db, carried);
    // Rows that could not be carried are logged and do not stop the rebuild.
    return true;
  });
  if (!built) {
    // The copy that lacked rows is still in place; the failure is on record.
    std::string ignored;
    if (!damaged) OpenFile(path, ignored);
    return false;
  }
  std::string again;
  // Calls OpenFile and not OpenWorkingCopy, which would answer damage with another rebuild.
  if (OpenFile(path, again) != StoreFault::None) {
    return Failure("the shipped database " + ShippedDatabasePath() + " cannot be opened either (" + again + ")");
  }
  const std::string carriedText =
      kept.empty() ? std::string("with nothing carried over") : "carrying over " + kept;
  if (damaged) {
    Log::Error("SQL: the working copy " + name + " could not be read (" + reason + "); moved it aside as " +
               fs::path(aside).filename().string() + " and rebuilt it from the shipped database, " + carriedText);
  } else {
    Log::Error("SQL: the working copy " + name + " " + reason + "; rebuilt it from the shipped database, " +
               carriedText);
  }
  return true;
}

// Keeps its read-only connection for the next question. An empty list means no rows matched;
// nullopt means the query failed.
std::optional<std::vector<std::vector<SqlValue>>> SQLManager::QueryShipped(const std::string& sql) {
  const std::string shipped = ShippedDatabasePath();
  try {
    if (!impl_->shipped || impl_->shippedOpenPath != shipped) {
      impl_->shipped.reset();
      impl_->shipped = std::make_unique<SQLite::Database>(shipped, SQLite::OPEN_READONLY);
      impl_->shipped->setBusyTimeout(kStoreBusyTimeoutMs);
      impl_->shippedOpenPath = shipped;
    }
    SQLite::Statement st(*impl_->shipped, sql);
    std::vector<std::string> names;
    for (int i = 0; i < st.getColumnCount(); ++i) names.push_back(st.getColumnName(i));
    StatementRow r(st, names);
    std::vector<std::vector<SqlValue>> out;
    while (st.executeStep()) out.push_back(ValuesOf(r));
    return out;
  } catch (const std::exception& e) {
    // Dropped after an error, so the next question opens the file afresh.
    impl_->shipped.reset();
    Log::Error("SQL error in the shipped database " + shipped + ": " + e.what() + " in: " + sql);
    return std::nullopt;
  }
}

// Runs one statement, handing each result row to row. begin is called before the rows of each
// attempt, because a rebuild in the middle makes the statement start over.
bool SQLManager::Run(const std::string& sql, const std::vector<SqlValue>& params, const std::function<void()>& begin,
                     const RowFn& row, int* changes) {
  if (!EnsureOpen()) {
    Log::Error("SQL: no working copy; skipped: " + sql);
    return false;
  }
  // The second round is reached only through a successful Rebuild. By then the failed statement
  // has been destroyed, as it must be before its connection closes, and a new one is prepared on
  // the new copy.
  for (int attempt = 0; attempt < 2; ++attempt) {
    try {
      SQLite::Statement st(*impl_->db, sql);
      Bind(st, params);
      if (begin) begin();
      std::vector<std::string> names;
      const int n = st.getColumnCount();
      for (int i = 0; i < n; ++i) names.push_back(st.getColumnName(i));
      StatementRow r(st, names);
      while (st.executeStep()) {
        if (row) row(r);
      }
      // A statement without result columns is not a query; queries leave the last count as it was.
      if (n == 0) impl_->lastChanges = impl_->db->getChanges();
      if (changes) *changes = impl_->db->getChanges();
      return true;
    } catch (const SQLite::Exception& e) {
      // The low byte of an extended SQLite code is the primary one: 267 & 0xff is 11,
      // SQLITE_CORRUPT.
      const int code = e.getErrorCode() & 0xff;
      // No rebuild inside a transaction: its earlier statements would be lost with the old copy,
      // and only this one would run again.
      if (attempt == 0 && !impl_->inTransaction && (code == SQLITE_CORRUPT || code == SQLITE_NOTADB)) {
        if (Rebuild(e.what(), true)) continue;
      }
      Log::Error(std::string("SQL error: ") + e.what() + " in: " + sql);
      return false;
    } catch (const std::exception& e) {
      Log::Error(std::string("SQL error: ") + e.what() + " in: " + sql);
      return false;
    }
  }
  return false;
}

std::optional<std::vector<std::vector<SqlValue>>> SQLManager::QueryValues(const std::string& sql,
                                                                          const std::vector<SqlValue>& params) {
  std::vector<std::vector<SqlValue>> out;
  bool ok = Run(
      sql, params, [&] { out.clear(); },
      [&](const SqlRow& r) { out.push_back(ValuesOf(r)); },
      nullptr);
  if (!ok) return std::nullopt;
  return out;
}

bool SQLManager::Execute(const std::string& sql, const std::vector<SqlValue>& params) {
  return Run(sql, params, {}, {}, nullptr);
}

int SQLManager::LastChanges() const { return impl_->lastChanges; }

// Answers the number of rows changed; 0 means either no row with this id or a failed statement.
int SQLManager::Update(DbTable& row) {
  RowWriter w;
  row.Fields(w);
  std::string sets;
  std::vector<SqlValue> values;
  for (auto& [name, value] : w.columns) {
    if (name == "id") continue;
    if (!sets.empty()) sets += ", ";
    sets += Quoted(name) + " = ?";
    values.push_back(value);
  }
  // A row with no column but its id still needs a SET clause. Assigning id to itself changes no
  // value, yet SQLite counts the matched row, so the result still tells whether it exists.
  if (sets.empty()) sets = "\"id\" = \"id\"";
  // Bound last, because its placeholder follows those of the SET list.
  values.push_back(ToSqlValue(row.id));
  int changes = 0;
  if (!Run("UPDATE " + Quoted(row.TableName()) + " SET " + sets + " WHERE \"id\" = ?", values, {}, {}, &changes)) {
    return 0;
  }
  row.SetOwner(this);
  return changes;
}

bool SQLManager::Insert(DbTable& row) {
  RowWriter w;
  row.Fields(w);
  // A row without an id gets one from the database.
  InsertParts parts = InsertColumns(w.columns, [&](const std::string& name) { return name != "id" || row.id > 0; });
  if (!Run(InsertSql("INSERT", row.TableName(), parts), parts.values, {}, {}, nullptr)) return false;
  row.id = static_cast<int>(impl_->db->getLastInsertRowid());
  row.SetOwner(this);
  return true;
}

// Tries the update first and inserts when that reports no changed row.
bool SQLManager::UpdateOrInsert(DbTable& row) { return Update(row) > 0 || Insert(row); }

// Adds all rows or none when it opens the transaction itself. Inside a caller's transaction a
// failure answers 0 and leaves the rollback to the caller, with the rows before it still pending.
int SQLManager::InsertRows(const std::vector<DbTable*>& rows) {
  const bool own = !InTransaction();
  if (own && !BeginTransaction()) return 0;
  int added = 0;
  for (DbTable* r : rows) {
    if (!Insert(*r)) {
      if (own) Rollback();
      return 0;
    }
    ++added;
  }
  if (own && !Commit()) return 0;
  return added;
}

// Transactions do not nest: a second call warns and answers false. The flag is set after BEGIN has
// worked, so Run may still rebuild a damaged copy for the BEGIN itself.
bool SQLManager::BeginTransaction() {
  if (impl_->inTransaction) {
    Log::Warning("SQL: a transaction is already open");
    return false;
  }
  if (!Run("BEGIN", {}, {}, {}, nullptr)) return false;
  impl_->inTransaction = true;
  return true;
}

bool SQLManager::Commit() {
  if (!impl_->inTransaction) {
    Log::Warning("SQL: there is no transaction to commit");
    return false;
  }
  bool ok = Run("COMMIT", {}, {}, {}, nullptr);
  // A failed COMMIT can leave the transaction open in SQLite, so it is rolled back. The flag stays
  // set through both calls, which keeps Run from rebuilding and retrying them.
  if (!ok) Run("ROLLBACK", {}, {}, {}, nullptr);
  impl_->inTransaction = false;
  return ok;
}

bool SQLManager::Rollback() {
  if (!impl_->inTransaction) return false;
  impl_->inTransaction = false;
  return Run("ROLLBACK", {}, {}, {}, nullptr);
}

bool SQLManager::InTransaction() const { return impl_->inTransaction; }

long long SQLManager::CommitCount() const { return impl_->commits; }

// Built at the first call, so tables can be registered from static initialisers in any order.
static std::vector<std::string>& KeptTables() {
  static std::vector<std::string> tables;
  return tables;
}

void SQLManager::KeepTableOnRebuild(const std::string& table) {
  auto& t = KeptTables();
  for (const auto& x : t) {
    // A table named twice is kept once; otherwise its rows would be read and written twice.
    if (x == table) return;
  }
  t.push_back(table);
}

const std::vector<std::string>& SQLManager::TablesKeptOnRebuild() { return KeptTables(); }

}  // namespace ib
