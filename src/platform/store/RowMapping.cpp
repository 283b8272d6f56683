/*
 * Converts the columns of a result row into typed fields. Each visit looks its column up through
 * Find; when the name is null or the result lacks the column, the field keeps the value it had.
 * SQL null, by contrast, counts as a found value and turns a number into 0.
 */
#include "platform/store/RowMapping.h"

#include <cmath>
#include <limits>

namespace ib {

namespace {

// A real loses its fraction (2.9 gives 2) and a text gives its leading number ("12abc" gives 12).
// Text without a number, or with one too large, gives 0.
long long AsInteger(const SqlValue& v) {
  if (auto* i = std::get_if<long long>(&v)) return *i;
  if (auto* d = std::get_if<double>(&v)) {
    if (!std::isfinite(*d)) return 0;
    return static_cast<long long>(*d);
  }
  if (auto* s = std::get_if<std::string>(&v)) {
    try {
      return std::stoll(*s);
    } catch (...) {
      return 0;
    }
  }
  return 0;
}

double AsReal(const SqlValue& v) {
  if (auto* i = std::get_if<long long>(&v)) return static_cast<double>(*i);
  if (auto* d = std::get_if<double>(&v)) return *d;
  if (auto* s = std::get_if<std::string>(&v)) {
    try {
      return std::stod(*s);
    } catch (...) {
      return 0.0;
    }
  }
  return 0.0;
}

// Stops at the limits instead of wrapping: 3000000000 becomes 2147483647.
int ClampToInt(long long v) {
  if (v > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (v < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

bool RowReader::Find(const char* name, SqlValue& out) const {
  if (!name) return false;
  int i = row_.ColumnIndex(name);
  if (i < 0) return false;
  out = row_.Value(i);
  return true;
}

void RowReader::Visit(const char* name, bool& v) {
  SqlValue x;
  if (Find(name, x)) v = AsInteger(x) != 0;
}

void RowReader::Visit(const char* name, int& v) {
  SqlValue x;
  if (Find(name, x)) v = ClampToInt(AsInteger(x));
}

void RowReader::Visit(const char* name, float& v) {
  SqlValue x;
  if (Find(name, x)) v = static_cast<float>(AsReal(x));
}

void RowReader::Visit(const char* name, double& v) {
  SqlValue x;
  if (Find(name, x)) v = AsReal(x);
}

void RowReader::Visit(const char* name, std::string& v) {
  SqlValue x;
  if (Find(name, x)) v = SqlPlainText(x);
}

void RowReader::VisitEnum(const char* name, int& v, EnumTable table) {
  SqlValue x;
  if (!Find(name, x)) return;
  if (auto* s = std::get_if<std::string>(&x)) {
    int parsed = 0;
    // A text the table does not know leaves the field unchanged. A number is taken without asking
    // the table.
    if (ParseEnum(table, *s, parsed)) v = parsed;
    return;
  }
  v = ClampToInt(AsInteger(x));
}

}  // namespace ib
