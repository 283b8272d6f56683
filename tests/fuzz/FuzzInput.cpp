/*
 * Names the verdicts, reads and writes whole files as raw bytes, and makes texts printable for
 * notes. ReadWholeFile gives an empty string when the file cannot be opened.
 */
#include "FuzzInput.h"

#include <fstream>
#include <sstream>

namespace ib::fuzz {

const char* VerdictName(Verdict v) {
  switch (v) {
    case Verdict::Accepted: return "accepted";
    case Verdict::Refused: return "refused";
    case Verdict::Unclear: return "unclear refusal";
    case Verdict::Crash: return "crash";
    case Verdict::Hang: return "hang";
  }
  return "?";
}

bool IsFailure(Verdict v) { return v == Verdict::Unclear || v == Verdict::Crash || v == Verdict::Hang; }

std::string ReadWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteWholeFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::string Shown(const std::string& text, std::size_t max) {
  std::string out;
  // unsigned char keeps the shift below within 0 to 15 for bytes above 127: 0xC3 becomes \xc3. max
  // counts input bytes, so the result can be over four times as long.
  for (unsigned char c : text.substr(0, max)) {
    if (c >= 32 && c < 127) {
      out += static_cast<char>(c);
    } else {
      static const char* hex = "0123456789abcdef";
      out += "\\x";
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  if (text.size() > max) out += "... (" + std::to_string(text.size()) + " bytes)";
  return out;
}

}  // namespace ib::fuzz
