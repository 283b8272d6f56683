#pragma once
// Files that a kill or a power cut leaves whole: a copy is written under its own name before
// anything relies on it and then renamed over the old file, so at any instant the disk holds
// either the old file or the finished new one. When the old file holds something that must not
// be lost, the copy and the rename are also synced, so a power cut cannot undo them. Failures
// answer the system's own reason ("No space left on device"), never a generic one.

#include <string>

namespace ib {

// Copies the file (and syncs the copy with sync); false with the reason (the partial copy is
// removed).
bool CopyWholeFile(const std::string& from, const std::string& to, bool sync, std::string& error);
// Renames the file over the target (and syncs the folder with sync); false with the reason.
bool RenameOver(const std::string& from, const std::string& to, bool sync, std::string& error);

}  // namespace ib
