#pragma once
// Runs the game program as a child process with a time bound, its output kept, for the inputs
// whose contract is the exit status (the command line, start-up with a bad data folder).

#include <string>
#include <vector>

namespace ib::fuzz {

struct ProgramResult {
  int exitCode = -1;  // -1 when it did not exit by itself
  int signal = 0;     // the signal that ended it, if any
  bool timedOut = false;
  std::string out, err;
  // A sanitizer's report in the output (or its exit status).
  bool SanitizerReport() const;
  // The first line of the report, or of what ended the run abnormally.
  std::string Headline() const;
};

// Runs argv (argv[0] the program) in cwd with HOME and XDG_DATA_HOME pointing there, so nothing
// outside cwd is touched; killed (its whole group) after seconds.
ProgramResult RunProgram(const std::vector<std::string>& argv, const std::string& cwd, double seconds);

}  // namespace ib::fuzz
