#pragma once
// A row filter built from (column with operator, value) pairs, for example
// ("idName =", "DatabaseVersion", "value >", 5). It reads as the filter text
//   idName = 'DatabaseVersion' AND value > 5
// for logs and for callers that want the text, and it runs as
//   "idName" = ? AND "value" > ?
// with the values bound, so no value ever becomes part of the statement. The column part must
// be a plain column name followed by one of = <> != < > <= >= LIKE; anything else makes the
// clause invalid and a query refuses it.

#include <string>
#include <vector>

#include "platform/store/SqlValue.h"

namespace ib {

class WhereClause {
 public:
  struct Condition {
    std::string column;  // a checked column name
    std::string op;      // one of the allowed operators (LIKE in upper case)
    SqlValue value;
  };

  WhereClause() = default;
  // Builds the clause from alternating column-with-operator parts and values. An odd count
  // logs "HashWhere needs an even number of arguments" and drops the unpaired last argument.
  static WhereClause FromPairs(const std::vector<SqlValue>& args);

  // The filter text: each pair as "{0} {1}" (texts in single quotes), joined by " AND ".
  const std::string& text() const { return text_; }
  operator const std::string&() const { return text_; }  // NOLINT: reads as its text
  // The statement part with ? placeholders, in the order of values().
  std::string sql() const;
  // The values to bind, in placeholder order.
  std::vector<SqlValue> values() const;
  const std::vector<Condition>& conditions() const { return conditions_; }
  bool empty() const { return conditions_.empty() && error_.empty(); }

  // False when a column part was not a column name with an allowed operator.
  bool valid() const { return error_.empty(); }
  const std::string& error() const { return error_; }
  // True when every column of the clause is among these; otherwise names the first stranger.
  bool UsesOnly(const std::vector<std::string>& columns, std::string* stranger = nullptr) const;

 private:
  std::string text_;
  std::vector<Condition> conditions_;
  std::string error_;
};

// Splits "idName =" into a column name and an allowed operator; false when it is anything else.
bool ParseColumnAndOperator(const std::string& part, std::string& column, std::string& op);

// Builds a filter from pairs of (column with operator, value).
template <class... A>
WhereClause HashWhere(const A&... args) {
  return WhereClause::FromPairs(std::vector<SqlValue>{ToSqlValue(args)...});
}

}  // namespace ib
