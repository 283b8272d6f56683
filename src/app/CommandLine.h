#pragma once
// The program's command line: `inkbrawl [options]`.

#include <string>
#include <vector>

#include "platform/core/Plugins.h"

namespace ib {

struct CommandLine {
  RunOptions options;
  bool showHelp = false;
  bool showVersion = false;
  std::string error;  // a usage error, empty when the line was fine
};

// Reads the arguments (without the program name).
CommandLine ParseCommandLine(const std::vector<std::string>& args);
// The text --help prints.
std::string UsageText();

}  // namespace ib
