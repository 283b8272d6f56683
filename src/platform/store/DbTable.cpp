/*
 * Saves a row through its manager and finds a row class's column names by running its own Fields
 * with a visitor that records names instead of values.
 */
#include "platform/store/DbTable.h"

#include "platform/core/Log.h"
#include "platform/store/RowMapping.h"
#include "platform/store/SQLManager.h"

namespace ib {

void DbTable::SetOwner(SQLManager* manager) { owner_.Reset(manager); }

SQLManager* DbTable::Owner() const { return static_cast<SQLManager*>(owner_.GetObject()); }

// Returns false when no manager can be found, otherwise whatever UpdateOrInsert reports.
bool DbTable::Save() {
  SQLManager* m = Owner();
  if (!m || m->IsDestroyed()) m = SQLManager::get();
  if (!m) {
    Log::Error(std::string("SQL: no database to save the ") + TableName() + " row in");
    return false;
  }
  return m->UpdateOrInsert(*this);
}

namespace {

// Lists the names of a row's columns.
class ColumnLister final : public FieldVisitor {
 public:
  bool IsLoading() const override { return false; }
  void Visit(const char* name, bool&) override { Add(name); }
  void Visit(const char* name, int&) override { Add(name); }
  void Visit(const char* name, float&) override { Add(name); }
  void Visit(const char* name, double&) override { Add(name); }
  void Visit(const char* name, std::string&) override { Add(name); }
  void VisitEnum(const char* name, int&, EnumTable) override { Add(name); }
  std::vector<std::string> names;

 private:
  void Add(const char* name) {
    // A std::string cannot be built from a null pointer, so a field without a name is left out.
    if (name) names.emplace_back(name);
  }
};

}  // namespace

// The order is that of the visits, so id comes first only if the row's Fields calls the base
// first.
std::vector<std::string> ColumnsOf(DbTable& row) {
  ColumnLister l;
  row.Fields(l);
  return l.names;
}

}  // namespace ib
