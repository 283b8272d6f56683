/*
 * Turns alternating column and value arguments into a filter kept in two forms: text with the
 * values written in, and checked conditions that yield a statement with placeholders. FromPairs
 * passes each column part through ParseColumnAndOperator, and only a part that passes becomes a
 * condition. sql() and values() walk the same conditions in the same order, which keeps each
 * placeholder matched to its value.
 */
#include "platform/store/WhereClause.h"

#include <algorithm>
#include <cctype>

#include "platform/core/Log.h"

namespace ib {

namespace {

bool IsIdentStart(char c) { return std::isalpha(static_cast<unsigned char>(c)) || c == '_'; }
bool IsIdentChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }

}  // namespace

bool ParseColumnAndOperator(const std::string& part, std::string& column, std::string& op) {
  std::size_t i = 0;
  const std::size_t n = part.size();
  while (i < n && IsBlank(part[i])) ++i;
  if (i >= n || !IsIdentStart(part[i])) return false;
  std::size_t start = i;
  while (i < n && IsIdentChar(part[i])) ++i;
  column = part.substr(start, i - start);
  while (i < n && IsBlank(part[i])) ++i;
  std::size_t end = n;
  while (end > i && IsBlank(part[end - 1])) --end;
  std::string rest = part.substr(i, end - i);
  std::string upper = rest;
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  static const char* const allowed[] = {"=", "<>", "!=", "<", ">", "<=", ">=", "LIKE"};
  // The whole remainder must equal one operator, so "id = 1 OR" is refused because "= 1 OR" is not
  // in the list.
  for (const char* a : allowed) {
    if (upper == a) {
      op = upper;
      return true;
    }
  }
  return false;
}

WhereClause WhereClause::FromPairs(const std::vector<SqlValue>& args) {
  WhereClause w;
  std::size_t count = args.size();
  if (count % 2 != 0) {
    Log::Error("HashWhere needs an even number of arguments");
    --count;
  }
  for (std::size_t i = 0; i < count; i += 2) {
    const SqlValue& key = args[i];
    const SqlValue& value = args[i + 1];
    std::string keyText = SqlPlainText(key);
    if (!w.text_.empty()) w.text_ += " AND ";
    w.text_ += keyText + " " + SqlLiteral(value);
    Condition c;
    if (!IsText(key) || !ParseColumnAndOperator(keyText, c.column, c.op)) {
      // A refused pair stays in the text but adds no condition, so sql() alone would filter less
      // than asked; check valid() before running it.
      if (w.error_.empty()) w.error_ = "'" + keyText + "' is not a column name with an allowed operator";
      continue;
    }
    c.value = value;
    w.conditions_.push_back(std::move(c));
  }
  return w;
}

std::string WhereClause::sql() const {
  std::string out;
  for (const auto& c : conditions_) {
    if (!out.empty()) out += " AND ";
    // The column holds identifier characters only, so it cannot close the quotes around it.
    out += "\"" + c.column + "\" " + c.op + " ?";
  }
  return out;
}

std::vector<SqlValue> WhereClause::values() const {
  std::vector<SqlValue> out;
  out.reserve(conditions_.size());
  for (const auto& c : conditions_) out.push_back(c.value);
  return out;
}

bool WhereClause::UsesOnly(const std::vector<std::string>& columns, std::string* stranger) const {
  for (const auto& c : conditions_) {
    // The match is case-sensitive, and a clause without conditions passes.
    if (std::find(columns.begin(), columns.end(), c.column) == columns.end()) {
      if (stranger) *stranger = c.column;
      return false;
    }
  }
  return true;
}

}  // namespace ib
