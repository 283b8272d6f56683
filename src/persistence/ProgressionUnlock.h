#pragma once
// One weapon of the item-progress list; the row order is the order in which the bar offers them.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class ProgressionUnlock : public DbTable {
  IB_DB_TABLE(ProgressionUnlock)

 public:
  std::string itemName;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("itemName", itemName);
  }
};

}  // namespace ib
