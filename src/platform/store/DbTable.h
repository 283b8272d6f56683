#pragma once
// The base of every row class of the game database. A row class maps to the table of its own
// name; the fields it lists in Fields(FieldVisitor&) are the columns of the same names
// (bool, int, float, double, text and enumerations; anything else is not a column).
//
//   class Currency : public DbTable {
//     IB_DB_TABLE(Currency)
//    public:
//     std::string code;
//     int amount = 0;
//     void Fields(FieldVisitor& v) override { DbTable::Fields(v); v.Field("code", code); v.Field("amount", amount); }
//   };

#include <string>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/core/Object.h"

namespace ib {

class SQLManager;

class DbTable {
 public:
  DbTable() = default;
  virtual ~DbTable() = default;
  DbTable(const DbTable&) = default;
  DbTable& operator=(const DbTable&) = default;
  DbTable(DbTable&&) = default;
  DbTable& operator=(DbTable&&) = default;

  // Primary key, given by the database on insert (0 until then).
  int id = 0;

  // The table's name: the row class's name.
  virtual const char* TableName() const = 0;
  // The columns (call the base first: it lists id).
  virtual void Fields(FieldVisitor& v) { v.Field("id", id); }

  // Writes this row: update by primary key, insert when no row was updated.
  bool Save();

  // The wrapper this row was read or written through; Save uses it, or the scene's wrapper
  // when it is gone.
  void SetOwner(SQLManager* manager);
  SQLManager* Owner() const;

 private:
  ObjectRef owner_;
};

// The column names a row class lists, in order (id first).
std::vector<std::string> ColumnsOf(DbTable& row);

template <class T>
const std::vector<std::string>& ColumnsOf() {
  static const std::vector<std::string> columns = [] {
    T row;
    return ColumnsOf(row);
  }();
  return columns;
}

// Inside a row class: names its table after the class.
#define IB_DB_TABLE(T)                               \
 public:                                             \
  static constexpr const char* kTableName = #T;      \
  const char* TableName() const override { return kTableName; }

}  // namespace ib
