#pragma once
// A currency balance ("COINS"); the first row survives database updates.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class Currency : public DbTable {
  IB_DB_TABLE(Currency)

 public:
  std::string code;
  int amount = 0;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("code", code);
    v.Field("amount", amount);
  }
};

}  // namespace ib
