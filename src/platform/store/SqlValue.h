#pragma once
// One value on its way to or from SQL: nothing (NULL), an integer, a real or a text. Every
// value from outside reaches a statement as one of these, bound to a ? placeholder.

#include <concepts>
#include <cstddef>
#include <string>
#include <string_view>
#include <variant>

namespace ib {

using SqlValue = std::variant<std::monostate, long long, double, std::string>;

inline SqlValue ToSqlValue(const SqlValue& v) { return v; }
inline SqlValue ToSqlValue(std::nullptr_t) { return std::monostate{}; }
inline SqlValue ToSqlValue(bool b) { return static_cast<long long>(b ? 1 : 0); }
template <std::integral T>
SqlValue ToSqlValue(T v) {
  return static_cast<long long>(v);
}
template <std::floating_point T>
SqlValue ToSqlValue(T v) {
  return static_cast<double>(v);
}
inline SqlValue ToSqlValue(const std::string& s) { return s; }
inline SqlValue ToSqlValue(std::string_view s) { return std::string(s); }
inline SqlValue ToSqlValue(const char* s) { return s ? SqlValue(std::string(s)) : SqlValue(std::monostate{}); }

inline bool IsText(const SqlValue& v) { return std::holds_alternative<std::string>(v); }

// A number as the game writes it in texts: 5, 2.5, 13 (no trailing zeros; a value that is
// exactly a 32-bit float is written as that float, so 0.1f reads 0.1).
std::string NumberText(double v);
// The value as an SQL literal: texts in single quotes (inner quotes doubled), numbers plain,
// NULL for nothing. Used for filter texts and logs, never to build a statement.
std::string SqlLiteral(const SqlValue& v);
// The value as plain text: texts as they are, numbers as NumberText, nothing as empty.
std::string SqlPlainText(const SqlValue& v);

}  // namespace ib
