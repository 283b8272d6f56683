/*
 * Keeps the registered UI sources in order, each at most once, and answers text size questions
 * through the installed measure function, or by an estimate when none is set.
 */
#include "platform/render/UiDrawList.h"

#include <algorithm>

namespace ib {
namespace {
std::vector<UiSource*>& Sources() {
  static std::vector<UiSource*> s;
  return s;
}
TextMetrics::Measure g_measure = nullptr;
}  // namespace

void UiSources::Add(UiSource* s) {
  if (std::find(Sources().begin(), Sources().end(), s) == Sources().end()) Sources().push_back(s);
}
void UiSources::Remove(UiSource* s) { std::erase(Sources(), s); }
const std::vector<UiSource*>& UiSources::All() { return Sources(); }

void TextMetrics::SetMeasure(Measure m) { g_measure = m; }

glm::vec2 TextMetrics::MeasureText(const std::string& text, float size, bool bold) {
  if (g_measure) return g_measure(text, size, bold);
  // Without a font: about 0.55 em per character, lines of the given size.
  float longest = 0, cur = 0;
  int lines = 1;
  for (char ch : text) {
    if (ch == '\n') {
      longest = std::max(longest, cur);
      cur = 0;
      ++lines;
    } else if ((static_cast<unsigned char>(ch) & 0xC0) != 0x80) {
      // UTF-8 continuation bytes (10xxxxxx) are skipped, so a multi-byte character counts once:
      // "né" at size 20 gives 2 × 20 × 0.55 = 22 wide and 20 high.
      cur += 1;
    }
  }
  longest = std::max(longest, cur);
  return {longest * size * 0.55f, lines * size};
}

}  // namespace ib
