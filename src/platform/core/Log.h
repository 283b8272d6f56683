#pragma once
// The game's log: plain lines, warnings and errors to stderr and an optional file.
// Tests capture the lines to check what the game said.

#include <functional>
#include <string>
#include <vector>

namespace ib {

enum class LogLevel { Info, Warning, Error };

struct LogLine {
  LogLevel level;
  std::string text;
};

class Log {
 public:
  // Writes a plain line.
  static void Info(const std::string& text);
  // Writes a warning.
  static void Warning(const std::string& text);
  // Writes an error.
  static void Error(const std::string& text);
  static void Write(LogLevel level, const std::string& text);

  // Also writes every line to this file (appending); empty closes it. False when it cannot open.
  static bool SetFile(const std::string& path);
  // Keeps stderr quiet (tests and the bot keep their output short).
  static void SetQuiet(bool quiet);
  // Keeps every line in memory from now on (for tests and the dump).
  static void StartCapture();
  static void StopCapture();
  static const std::vector<LogLine>& Captured();
  // True when a captured line equals the text (or contains it, with partial).
  static bool Contains(const std::string& text, bool partial = false);
  static int Count(LogLevel level);
  static void ResetCounts();
};

// Keeps the log captured for the lifetime of a test scope.
class LogCapture {
 public:
  LogCapture() { Log::StartCapture(); }
  ~LogCapture() { Log::StopCapture(); }
  const std::vector<LogLine>& Lines() const { return Log::Captured(); }
  bool Has(const std::string& text, bool partial = false) const { return Log::Contains(text, partial); }
};

}  // namespace ib
