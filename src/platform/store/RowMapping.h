#pragma once
// Moving rows between SQL results and row classes through the field visitor: a result row is
// read into the fields whose names match its columns; a row's fields become named values to
// bind. Only plain values are columns; nested records, lists and references are skipped.

#include <string>
#include <utility>
#include <vector>

#include "platform/core/FieldVisitor.h"
#include "platform/store/SqlValue.h"

namespace ib {

// One result row of a query, columns found by name.
class SqlRow {
 public:
  virtual ~SqlRow() = default;
  // The index of the named column, or -1 when the result has none.
  virtual int ColumnIndex(const char* name) const = 0;
  virtual int ColumnCount() const = 0;
  virtual SqlValue Value(int index) const = 0;
};

// Reads the columns of a result row into the fields of the same names.
class RowReader final : public FieldVisitor {
 public:
  explicit RowReader(const SqlRow& row) : row_(row) {}
  bool IsLoading() const override { return true; }
  void Visit(const char* name, bool& v) override;
  void Visit(const char* name, int& v) override;
  void Visit(const char* name, float& v) override;
  void Visit(const char* name, double& v) override;
  void Visit(const char* name, std::string& v) override;
  void VisitEnum(const char* name, int& v, EnumTable table) override;

 private:
  bool Find(const char* name, SqlValue& out) const;
  const SqlRow& row_;
};

// Collects a row's columns as (name, value) pairs, in the order the row lists them.
class RowWriter final : public FieldVisitor {
 public:
  bool IsLoading() const override { return false; }
  void Visit(const char* name, bool& v) override { Add(name, ToSqlValue(v)); }
  void Visit(const char* name, int& v) override { Add(name, ToSqlValue(v)); }
  void Visit(const char* name, float& v) override { Add(name, ToSqlValue(v)); }
  void Visit(const char* name, double& v) override { Add(name, ToSqlValue(v)); }
  void Visit(const char* name, std::string& v) override { Add(name, ToSqlValue(v)); }
  void VisitEnum(const char* name, int& v, EnumTable) override { Add(name, ToSqlValue(v)); }

  std::vector<std::pair<std::string, SqlValue>> columns;

 private:
  void Add(const char* name, SqlValue v) {
    if (name) columns.emplace_back(name, std::move(v));
  }
};

}  // namespace ib
