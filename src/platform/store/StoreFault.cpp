/*
 * Sorts SQLite result codes and exceptions into the few kinds of failure a store acts on.
 */
#include "platform/store/StoreFault.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <sqlite3.h>

namespace ib {

StoreFault FaultOfSqliteCode(int resultCode) {
  // The low byte is the primary code: the extended SQLITE_BUSY_SNAPSHOT, 517, masks to 5,
  // SQLITE_BUSY, and so counts as Locked.
  switch (resultCode & 0xff) {
    case SQLITE_OK: return StoreFault::None;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB: return StoreFault::Damaged;
    case SQLITE_BUSY:
    case SQLITE_LOCKED: return StoreFault::Locked;
    default: return StoreFault::Failed;
  }
}

StoreFault FaultOf(const std::exception& e) {
  if (auto* s = dynamic_cast<const SQLite::Exception*>(&e)) return FaultOfSqliteCode(s->getErrorCode());
  return StoreFault::Failed;
}

std::string LockedMessage(const std::string& fileName) {
  return fileName + " is locked by another program; another copy of the game may be running";
}

}  // namespace ib
