#pragma once
// The SQL wrapper's manager component. It owns the working copy of the game database, the
// file workingCopyName ("cache.tmp") in Application::persistentDataPath, made by copying the
// shipped database file, and runs statements on it. Row classes (DbTable) map to the table of
// their name, their fields to the columns of the same names.
//
// Every value from outside is bound to a ? placeholder; table and column names come only from
// the row classes. Failures are logged and answered with no result: SQLite's exceptions never
// leave this class. A damaged working copy (SQLite answers corrupt or not a database) is moved
// aside (kept, never deleted) and rebuilt from the shipped database, carrying over the rows of
// the tables registered with KeepTableOnRebuild that can still be read. A copy another program
// holds locked, or one that fails for any other reason, is left alone: OpenFailure says why.
//
// A new working copy is always built beside the old one (copied, filled, synced) and then
// renamed over it, so a kill at any instant leaves either the old copy or the finished new one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/store/DbTable.h"
#include "platform/store/RowMapping.h"
#include "platform/store/SqlValue.h"
#include "platform/store/StoreFault.h"

namespace ib {

class SQLManager : public Component {
  IB_COMPONENT(SQLManager)
  IB_SINGLETON(SQLManager)

 public:
  SQLManager();
  ~SQLManager() override;

  // The shipped database file; empty means Application::shippedDatabasePath.
  std::string databaseFile;
  // The working copy's file name in the data folder (a plain name, no folders).
  std::string workingCopyName = "cache.tmp";

  void Fields(FieldVisitor& v) override;
  // Opens the working copy as the component is created.
  void Awake() override;
  void OnDestroy() override;

  // Opens the working copy, making it from the shipped database when it does not exist; with
  // force, replaces the working copy with a fresh copy of the shipped database.
  bool Initialise(bool force = false);
  bool IsInitialised() const;
  // Why the working copy could not be opened or made (empty when nothing failed).
  const std::string& OpenFailure() const;
  // Closes the working copy (an open transaction is rolled back).
  void Close();
  std::string WorkingCopyPath() const;
  std::string ShippedDatabasePath() const;
  bool HasShippedDatabase() const;

  // Replaces the working copy with a fresh copy of the shipped database into which carryOver
  // (when given) writes, through this manager, what the player keeps. The old copy stays in
  // place until the new one is finished; false (old copy kept and open) when any step failed.
  bool ReplaceFromShipped(const std::function<bool()>& carryOver);
  // Makes the working copy again from the shipped database, carrying over the kept tables (a
  // copy that lacks rows the game relies on); the reason goes to the log.
  bool RebuildFromShipped(const std::string& reason);
  // Called after each step of building a new working copy ("copied", "carried over",
  // "renamed"); tests stop the program there as a kill would.
  static inline std::function<void(const std::string& step)> onBuildStep;

  // Runs a query on the shipped database itself (read only); no rows when it failed.
  std::optional<std::vector<std::vector<SqlValue>>> QueryShipped(const std::string& sql);

  // Runs a query and reads each result row into a T, columns matched to fields by name.
  // No list when the query failed.
  template <class T, class... P>
  std::optional<std::vector<T>> Query(const std::string& sql, const P&... params) {
    return QueryWith<T>(sql, std::vector<SqlValue>{ToSqlValue(params)...});
  }
  template <class T>
  std::optional<std::vector<T>> QueryWith(const std::string& sql, const std::vector<SqlValue>& params) {
    std::vector<T> out;
    bool ok = Run(
        sql, params, [&] { out.clear(); },
        [&](const SqlRow& r) {
          T row;
          RowReader reader(r);
          row.Fields(reader);
          row.SetOwner(this);
          out.push_back(std::move(row));
        },
        nullptr);
    if (!ok) return std::nullopt;
    return out;
  }
  // Runs a query and answers its rows as plain values, in column order.
  std::optional<std::vector<std::vector<SqlValue>>> QueryValues(const std::string& sql,
                                                                const std::vector<SqlValue>& params = {});

  // Runs a statement with no result; false when it failed.
  bool Execute(const std::string& sql, const std::vector<SqlValue>& params = {});
  template <class P0, class... P>
    requires(!std::is_same_v<std::decay_t<P0>, std::vector<SqlValue>>)
  bool Execute(const std::string& sql, const P0& first, const P&... rest) {
    return Execute(sql, std::vector<SqlValue>{ToSqlValue(first), ToSqlValue(rest)...});
  }
  // Rows changed by the last statement that changed rows.
  int LastChanges() const;

  // Writes the row over the one with its primary key; the number of rows changed.
  int Update(DbTable& row);
  // Adds the row (with its id when it has one, else the database gives one and the row keeps it).
  bool Insert(DbTable& row);
  // Adds every row in one transaction (or in the caller's open one); the number added, 0 when
  // one failed (then none is kept, unless the caller's transaction decides otherwise).
  template <class T>
  int InsertAll(std::vector<T>& rows) {
    std::vector<DbTable*> ptrs;
    ptrs.reserve(rows.size());
    for (auto& r : rows) ptrs.push_back(&r);
    return InsertRows(ptrs);
  }
  // Update by primary key, insert when no row was updated.
  bool UpdateOrInsert(DbTable& row);

  bool BeginTransaction();
  bool Commit();
  bool Rollback();
  bool InTransaction() const;
  // Transactions committed on the working copy since it was opened (each lone write is one).
  long long CommitCount() const;

  // Rows of this table are carried over when an unreadable working copy is rebuilt.
  static void KeepTableOnRebuild(const std::string& table);
  static const std::vector<std::string>& TablesKeptOnRebuild();

 private:
  using RowFn = std::function<void(const SqlRow&)>;
  bool Run(const std::string& sql, const std::vector<SqlValue>& params, const std::function<void()>& begin,
           const RowFn& row, int* changes);
  bool EnsureOpen();
  StoreFault OpenFile(const std::string& path, std::string& reason);
  bool OpenWorkingCopy(const std::string& path);
  bool BuildFromShipped(const std::string& path, const std::function<bool()>& fill);
  bool Rebuild(const std::string& reason, bool damaged);
  bool Failure(const std::string& message, bool lasting = true);
  int InsertRows(const std::vector<DbTable*>& rows);

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// A wrapper whose creation does nothing: the working copy opens with the first query.
class CustomSQLManager : public SQLManager {
  IB_COMPONENT(CustomSQLManager)

 public:
  void Awake() override {}
};

}  // namespace ib
