/*
 * Upper-cases UTF-8 text without a locale. UpperCase decodes one character at a time, asks UpperOf
 * for its capital and encodes the result with Append; a 0 from UpperOf means the character itself
 * is written back, which keeps Chinese, digits and existing capitals unchanged.
 */
#include "persistence/TextCase.h"

#include <cstdint>

namespace ib {
namespace {

// The upper case of one letter; 0 when it has none of its own.
std::uint32_t UpperOf(std::uint32_t c) {
  if (c >= 'a' && c <= 'z') return c - 0x20;
  // 0xF7 is the division sign, which sits among the letters; "é" 0xE9 becomes 0xC9.
  if ((c >= 0xE0 && c <= 0xFE && c != 0xF7)) return c - 0x20;
  if (c == 0xFF) return 0x178;
  // Must come before the pair rules, which would turn 0x131 into 0x130, the dotted capital.
  if (c == 0x131 || c == 0x17F) return c == 0x131 ? 'I' : 'S';
  // Latin Extended-A comes in pairs, capital first, except two runs where the capital is odd.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : 0;
  if ((c >= 0x100 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) return (c % 2 == 1) ? c - 1 : 0;
  if (c >= 0x3B1 && c <= 0x3C9) return c == 0x3C2 ? 0x3A3 : c - 0x20;  // final sigma too
  if (c >= 0x430 && c <= 0x44F) return c - 0x20;
  if (c >= 0x450 && c <= 0x45F) return c - 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c % 2 == 1) ? c - 1 : 0;
  return 0;
}

void Append(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out.push_back(static_cast<char>(c));
  } else if (c < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (c >> 6)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else if (c < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (c >> 12)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (c >> 18)));
    out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
  }
}

}  // namespace

std::string UpperCase(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    // Length from the leading bits, 0 for a stray continuation byte. For "é", bytes C3 A9: length
    // 2, c starts as 3, and (3 << 6) | 0x29 gives 0xE9.
    int len = b < 0x80 ? 1 : (b >> 5) == 6 ? 2 : (b >> 4) == 14 ? 3 : (b >> 3) == 30 ? 4 : 0;
    bool good = len > 0 && i + static_cast<std::size_t>(len) <= s.size();
    std::uint32_t c = len == 1 ? b : len == 2 ? (b & 0x1Fu) : len == 3 ? (b & 0x0Fu) : (b & 0x07u);
    for (int k = 1; good && k < len; ++k) {
      const unsigned char cc = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
      good = (cc >> 6) == 2;
      c = (c << 6) | (cc & 0x3Fu);
    }
    if (!good) {  // a broken byte passes through untouched
      out.push_back(s[i]);
      // Moves on by one byte only, so a good character right after the broken byte is still
      // decoded.
      ++i;
      continue;
    }
    i += static_cast<std::size_t>(len);
    // Needs its own case because UpperOf can return only one letter.
    if (c == 0xDF) {
      out += "SS";
    } else if (std::uint32_t u = UpperOf(c)) {
      Append(out, u);
    } else {
      Append(out, c);
    }
  }
  return out;
}

}  // namespace ib
