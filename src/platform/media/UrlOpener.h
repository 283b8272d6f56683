#pragma once
// Opening a web link with the desktop's handler (SDL_OpenURL; on a phone, the store app). Runs
// that nobody watches (headless, --no-render) and --no-open runs open nothing; every link asked
// for is remembered either way, and the --dump snapshot lists them under "openedUrls".

#include <string>
#include <vector>

namespace ib {

class UrlOpener {
 public:
  // Opens an http(s) link (or only remembers it); other addresses are refused with a warning.
  static void Open(const std::string& url);
  // The links asked for in this run, in order.
  static const std::vector<std::string>& Opened();
  // Whether links are really handed to the desktop.
  static void SetReallyOpen(bool open);
  // Forgets the links asked for (a new run).
  static void Reset();
};

}  // namespace ib
