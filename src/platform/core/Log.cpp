/*
 * Sends each line to stderr, an optional file and an in-memory capture, as far as each is switched
 * on. The settings, counts and captured lines live in one static state, and all levels meet in
 * Write, which counts a line whether or not it is shown.
 */
#include "platform/core/Log.h"

#include <cstdio>
#include <fstream>
#include <iostream>

namespace ib {
namespace {

struct LogState {
  std::ofstream file;
  bool quiet = false;
  bool capturing = false;
  std::vector<LogLine> captured;
  // Indexed by the value of LogLevel, so a new level needs a larger array.
  int counts[3] = {0, 0, 0};
};

LogState& State() {
  static LogState s;
  return s;
}

const char* Prefix(LogLevel level) {
  switch (level) {
    case LogLevel::Warning: return "warning: ";
    case LogLevel::Error: return "error: ";
    default: return "";
  }
}

}  // namespace

void Log::Info(const std::string& text) { Write(LogLevel::Info, text); }
void Log::Warning(const std::string& text) { Write(LogLevel::Warning, text); }
void Log::Error(const std::string& text) { Write(LogLevel::Error, text); }

void Log::Write(LogLevel level, const std::string& text) {
  LogState& s = State();
  s.counts[static_cast<int>(level)]++;
  if (!s.quiet || level == LogLevel::Error) std::cerr << Prefix(level) << text << '\n';
  // Flushed line by line, so the last lines before a crash reach the file.
  if (s.file.is_open()) s.file << Prefix(level) << text << '\n' << std::flush;
  if (s.capturing) s.captured.push_back({level, text});
}

bool Log::SetFile(const std::string& path) {
  LogState& s = State();
  // Opening a stream that is already open fails, so the old file is closed first.
  if (s.file.is_open()) s.file.close();
  if (path.empty()) return true;
  s.file.open(path, std::ios::app);
  return s.file.is_open();
}

void Log::SetQuiet(bool quiet) { State().quiet = quiet; }

void Log::StartCapture() {
  State().capturing = true;
  State().captured.clear();
}
// The captured lines stay readable until the next StartCapture clears them.
void Log::StopCapture() { State().capturing = false; }
const std::vector<LogLine>& Log::Captured() { return State().captured; }

bool Log::Contains(const std::string& text, bool partial) {
  for (const LogLine& l : State().captured) {
    if (partial ? l.text.find(text) != std::string::npos : l.text == text) return true;
  }
  return false;
}

int Log::Count(LogLevel level) { return State().counts[static_cast<int>(level)]; }
void Log::ResetCounts() {
  for (int& c : State().counts) c = 0;
}

}  // namespace ib
