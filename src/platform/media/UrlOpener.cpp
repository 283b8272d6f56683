/*
 * Records web links and hands them to the desktop when the run allows it. The plugin block empties
 * the list and sets that switch from the run's options.
 */
#include "platform/media/UrlOpener.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

struct OpenerState {
  bool reallyOpen = false;
  std::vector<std::string> opened;
};

OpenerState& State() {
  static OpenerState s;
  return s;
}

}  // namespace

// Searching backwards from position 0 can match only at the start, which makes rfind a prefix
// test. It is case-sensitive.
void UrlOpener::Open(const std::string& url) {
  // Only web pages: a link from settings must never start a program or open a local file.
  if (url.rfind("https://", 0) != 0 && url.rfind("http://", 0) != 0) {
    Log::Warning("(UrlOpener) not a web link, not opened: " + url);
    return;
  }
  // Recorded before the switch is checked, so runs that open nothing still list the link.
  State().opened.push_back(url);
  if (!State().reallyOpen) return;
  if (SDL_OpenURL(url.c_str()) != 0) Log::Warning("(UrlOpener) the desktop could not open " + url + ": " + SDL_GetError());
}

const std::vector<std::string>& UrlOpener::Opened() { return State().opened; }
void UrlOpener::SetReallyOpen(bool open) { State().reallyOpen = open; }
void UrlOpener::Reset() { State().opened.clear(); }

IB_PLUGIN(UrlOpener, 66) {
  UrlOpener::Reset();
  UrlOpener::SetReallyOpen(!options.headless && !options.noRender && !options.noOpen);
}

namespace {
const bool kDump = (RegisterDumpWriter([](Engine&, nlohmann::json& out) { out["openedUrls"] = UrlOpener::Opened(); }), true);
}

}  // namespace ib
