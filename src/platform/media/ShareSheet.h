#pragma once
// The desktop's answer to a phone's share sheet: the shared file already lies in a folder of
// the data folder; in a window that folder is opened with the desktop's own opener (a URL
// given to SDL, never a shell command), unless the run said --no-open. Every share is
// recorded, so headless runs and tests can tell what was shared: the --dump snapshot lists
// the files as "shared": [paths].

#include <string>
#include <vector>

namespace ib {

class ShareSheet {
 public:
  // Set by the program for a run in a window without --no-open.
  static inline bool openFolders = false;
  // Shares a file (subject, title and type as a share sheet takes them).
  static void ShareFile(const std::string& path, const std::string& subject, const std::string& title,
                        const std::string& mimeType);
  static const std::vector<std::string>& Shared();
  static void ClearRecord();
};

}  // namespace ib
