#pragma once
// Reading a whole file as text, for content, scripts and the like: a folder, a device that
// never ends (/dev/zero) or a file past the size limit is refused with a reason instead of
// being read without end.

#include <cstddef>
#include <string>

namespace ib {

// Content files are a few hundred kilobytes; anything near this is not a game file.
inline constexpr std::size_t kMaxTextFileBytes = 64u << 20;

// Reads the file into out; false with an error that names the file and says why.
bool ReadTextFile(const std::string& path, std::string& out, std::string& error,
                  std::size_t maxBytes = kMaxTextFileBytes);

}  // namespace ib
