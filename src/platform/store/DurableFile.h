#pragma once
// Files that a kill or a power cut leaves whole: a copy is written and synced under its own
// name before anything relies on it, and a rename over the old file is synced in its folder, so
// at any instant the disk holds either the old file or the finished new one. Failures answer
// the system's own reason ("No space left on device"), never a generic one.

#include <string>

namespace ib {

// Copies the file and syncs the copy; false with the reason (the partial copy is removed).
bool CopyFileSynced(const std::string& from, const std::string& to, std::string& error);
// Renames the file over the target and syncs the folder; false with the reason.
bool RenameSynced(const std::string& from, const std::string& to, std::string& error);

}  // namespace ib
