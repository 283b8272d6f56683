/*
 * Translates between enum values and their names by a linear scan of a table, in which the first
 * matching entry wins.
 */
#include "platform/core/FieldVisitor.h"

namespace ib {

const char* NameOfEnum(EnumTable table, int value) {
  for (const EnumEntry& e : table) {
    if (e.value == value) return e.name;
  }
  return "?";
}

bool ParseEnum(EnumTable table, const std::string& name, int& value) {
  for (const EnumEntry& e : table) {
    if (name == e.name) {
      value = e.value;
      return true;
    }
  }
  return false;
}

}  // namespace ib
