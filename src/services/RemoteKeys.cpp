/*
 * Checks the form of remote texts before they are stored.
 */
#include "services/RemoteKeys.h"

#include <charconv>

namespace ib::RemoteKeys {

bool ParseWholeNumber(const std::string& text, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // For "12a" parsing stops at the "a", short of the end, so the text is refused and out keeps its
  // old value.
  if (text.empty() || ec != std::errc() || ptr != end) return false;
  out = v;
  return true;
}

bool Fits(Form form, const std::string& value) {
  if (form == Form::Switch) return true;
  int ignored = 0;
  return ParseWholeNumber(value, ignored);
}

}  // namespace ib::RemoteKeys
