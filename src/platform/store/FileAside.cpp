/*
 * Renames a store file and its companions to a time-stamped name, and folds long reports into one
 * log line.
 */
#include "platform/store/FileAside.h"

#include <ctime>
#include <filesystem>

namespace ib {

namespace fs = std::filesystem;

std::string MoveAside(const std::string& path, const std::vector<std::string>& companionSuffixes) {
  std::time_t now = std::time(nullptr);
  std::tm tm{};
  localtime_r(&now, &tm);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &tm);
  std::string base = path + ".corrupt-" + stamp;
  std::string target = base;
  std::error_code ec;
  for (int n = 2; fs::exists(target, ec) && n < 1000; ++n) target = base + "-" + std::to_string(n);
  fs::rename(path, target, ec);
  if (ec) return "";
  for (const auto& suffix : companionSuffixes) {
    // A companion that cannot be moved does not fail the call: the store file itself has already
    // been renamed.
    std::error_code e2;
    if (fs::exists(path + suffix, e2)) fs::rename(path + suffix, target + suffix, e2);
  }
  return target;
}

std::string OneLine(const std::string& report, std::size_t limit) {
  std::string out;
  for (char c : report) {
    if (c == '\n') {
      out += "; ";
    } else {
      out += c;
    }
  }
  // The limit counts bytes before the dots, so a cut line has limit + 3.
  if (out.size() > limit) out = out.substr(0, limit) + "...";
  return out;
}

}  // namespace ib
