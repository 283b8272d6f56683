#pragma once
// A remote setting: a value text ("Yes"/"No" for switches, a decimal integer for numbers) that
// remote configuration refreshes at start-up.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class RSettings : public DbTable {
  IB_DB_TABLE(RSettings)

 public:
  std::string name;
  std::string value;
  // Free text kept with the setting in memory; not a column, so it is never stored.
  std::string options;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("name", name);
    v.Field("value", value);
  }
};

}  // namespace ib
