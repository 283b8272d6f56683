#pragma once
// Content the game cannot go on without: a scene, template, level list, layout, settings,
// physics or font file that cannot be read or used. The failure is logged as one line naming
// the file, and the run is asked to stop at the end of the frame; the program then exits with
// status 1. A broken file found mid-game (a layout at a scene load) ends the run the same way.

#include <string>

namespace ib {

class ContentFailure {
 public:
  // Records that a content file cannot be used (the message names the file and why), logs it
  // and asks the run to stop. The first report of a run is the one the program exits with.
  static void Report(const std::string& message);
  // Whether this run met content it cannot use, and the first message.
  static bool Happened();
  static const std::string& Message();
  // Forgets earlier failures (a new run, a new test).
  static void Reset();
};

}  // namespace ib
