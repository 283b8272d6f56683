/*
 * Turns an SQL value into text, either as a quoted literal or bare. Both forms share one number
 * formatter, so a real reads the same in each.
 */
#include "platform/store/SqlValue.h"

#include <charconv>
#include <cmath>

namespace ib {

std::string NumberText(double v) {
  if (std::isnan(v)) return "NaN";
  if (std::isinf(v)) return v > 0 ? "Infinity" : "-Infinity";
  char buf[64];
  std::to_chars_result r;
  float f = static_cast<float>(v);
  // The float's shorter digits are used only when widening it gives v back exactly: 0.1f held in a
  // double prints 0.1, not 0.10000000149011612.
  if (static_cast<double>(f) == v) {
    r = std::to_chars(buf, buf + sizeof buf, f);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v);
  }
  // to_chars writes no terminating zero, so r.ptr marks the end.
  return std::string(buf, r.ptr);
}

std::string SqlLiteral(const SqlValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return "NULL";
  if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return NumberText(*d);
  const std::string& s = std::get<std::string>(v);
  std::string out = "'";
  for (char c : s) {
    if (c == '\'') out += '\'';
    out += c;
  }
  out += '\'';
  return out;
}

std::string SqlPlainText(const SqlValue& v) {
  if (std::holds_alternative<std::monostate>(v)) return "";
  if (auto* i = std::get_if<long long>(&v)) return std::to_string(*i);
  if (auto* d = std::get_if<double>(&v)) return NumberText(*d);
  return std::get<std::string>(v);
}

}  // namespace ib
