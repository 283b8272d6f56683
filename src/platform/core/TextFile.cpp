/*
 * Reads a whole file into a string with a size limit. Each failure returns false with a message
 * that starts with the path, and leaves the output empty.
 */
#include "platform/core/TextFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

namespace ib {

namespace {
std::string MegabytesText(std::size_t bytes) {
  // Whole mebibytes, rounded down; a limit below one is shown in bytes.
  const std::size_t mib = bytes >> 20;
  return mib > 0 ? std::to_string(mib) + " MiB" : std::to_string(bytes) + " bytes";
}
}  // namespace

bool ReadTextFile(const std::string& path, std::string& out, std::string& error, std::size_t maxBytes) {
  out.clear();
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    error = path + ": is a folder, not a file";
    return false;
  }
  // Cleared so that an old error code is not reported as the reason.
  errno = 0;
  std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) {
    error = path + ": cannot open the file (" + std::strerror(errno) + ")";
    return false;
  }
  // Read in pieces up to one byte past the limit: the size a file claims means nothing for
  // pipes and devices.
  char chunk[1 << 16];
  while (true) {
    const std::size_t got = std::fread(chunk, 1, sizeof chunk, file.get());
    if (got > 0) {
      // Tested before appending, so out never exceeds the limit; a file of exactly maxBytes still
      // passes.
      if (out.size() + got > maxBytes) {
        out.clear();
        error = path + ": larger than " + MegabytesText(maxBytes) + ", too big to be read";
        return false;
      }
      out.append(chunk, got);
    }
    // A short read means either the end or an error; ferror below tells which.
    if (got < sizeof chunk) break;
  }
  if (std::ferror(file.get())) {
    out.clear();
    error = path + ": cannot be read (" + std::strerror(errno) + ")";
    return false;
  }
  return true;
}

}  // namespace ib
