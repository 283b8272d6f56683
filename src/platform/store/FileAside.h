#pragma once
// Moving an unreadable store file out of the way without losing it: it is renamed to
// <file>.corrupt-<date>-<time> (with -2, -3... when that name is taken), its companion files
// (journals) alongside it, so a fresh store can start while the old bytes stay for inspection.

#include <string>
#include <vector>

namespace ib {

// Renames the file and the companions that exist (each path + suffix, e.g. "-journal").
// Returns the new name of the file, or empty when it could not be moved.
std::string MoveAside(const std::string& path, const std::vector<std::string>& companionSuffixes);

// A several-line report of SQLite (an integrity check) folded into one log line, cut at limit.
std::string OneLine(const std::string& report, std::size_t limit = 240);

}  // namespace ib
