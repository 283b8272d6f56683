#pragma once
// The player's current state row; the game uses the first row.

#include "platform/store/DbTable.h"

namespace ib {

class CurrentState : public DbTable {
  IB_DB_TABLE(CurrentState)

 public:
  int currentLevel = 0;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("currentLevel", currentLevel);
  }
};

}  // namespace ib
