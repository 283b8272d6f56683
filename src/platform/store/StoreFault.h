#pragma once
// What a failure of SQLite means for a store file. Only damage (SQLite's corrupt and
// not-a-database answers, or a check of the file that finds damage) lets a file be moved aside
// and rebuilt. A lock that another program holds, a full disk, a permission or a read error
// say nothing about the player's data: the files are left alone and the start stops with the
// real reason.

#include <exception>
#include <string>

namespace ib {

enum class StoreFault { None, Damaged, Locked, Failed };

// How long a store waits for a lock another program holds before it gives up.
inline constexpr int kStoreBusyTimeoutMs = 2000;

// The kind of an SQLite result code (extended codes too).
StoreFault FaultOfSqliteCode(int resultCode);
// The kind of an exception thrown while a store was opened (anything not from SQLite failed).
StoreFault FaultOf(const std::exception& e);
// What the player reads when another program holds the store file locked.
std::string LockedMessage(const std::string& fileName);

}  // namespace ib
