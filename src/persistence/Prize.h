#pragma once
// One chest-room prize set: comma-separated tokens, one per chest in opening order. A token is
// a weapon item name (begins with WEA), a colour item name (begins with COL) or a coin amount.
// prizeContentAfterLoop is the set used once the items of prizeContent are all owned.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class Prize : public DbTable {
  IB_DB_TABLE(Prize)

 public:
  std::string prizeContent;
  std::string prizeContentAfterLoop;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("prizeContent", prizeContent);
    v.Field("prizeContentAfterLoop", prizeContentAfterLoop);
  }
};

}  // namespace ib
