#pragma once
// A numeric setting of the game database ("DatabaseVersion"); 1 means true for switches.

#include <string>

#include "platform/store/DbTable.h"

namespace ib {

class GameSettings : public DbTable {
  IB_DB_TABLE(GameSettings)

 public:
  std::string idName;
  float value = 0.0f;

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("idName", idName);
    v.Field("value", value);
  }
};

}  // namespace ib
