/*
 * Records a shared file's path, logs the share and, when openFolders is set, opens the file's
 * folder through SDL as an escaped file URL. The path is recorded first, so the list also holds
 * shares whose folder was not opened. The dump writer reads the same list.
 */
#include "platform/media/ShareSheet.h"

#include <SDL2/SDL.h>

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "platform/core/Log.h"
#include "platform/core/Plugins.h"

namespace ib {
namespace {

std::vector<std::string>& Record() {
  static std::vector<std::string> r;
  return r;
}

// A file URL with every byte outside the safe set escaped.
std::string FileUrl(const std::string& path) {
  std::string url = "file://";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      // Room for the percent sign, two hex digits and the terminator: a space becomes %20.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", c);
      url += buf;
    }
  }
  return url;
}

bool g_dumpRegistered = [] {
  RegisterDumpWriter([](Engine&, nlohmann::json& out) { out["shared"] = ShareSheet::Shared(); });
  return true;
}();

}  // namespace

void ShareSheet::ShareFile(const std::string& path, const std::string& subject, const std::string& title,
                           const std::string& mimeType) {
  Record().push_back(path);
  Log::Info("(ShareSheet) " + title + ": " + subject + " (" + mimeType + ") " + path);
  if (!openFolders) return;
  std::error_code ec;
  // Made absolute because a file URL has no working directory to resolve against.
  const std::string folder = std::filesystem::absolute(std::filesystem::path(path).parent_path(), ec).string();
  if (SDL_OpenURL(FileUrl(folder).c_str()) != 0) Log::Warning(std::string("Could not open the folder: ") + SDL_GetError());
}

const std::vector<std::string>& ShareSheet::Shared() { return Record(); }
void ShareSheet::ClearRecord() { Record().clear(); }

}  // namespace ib
