// inkbrawl: draw a hero, send it into the level, beat the stickmen.

#include <iostream>
#include <string>
#include <vector>

#include "app/App.h"
#include "app/CommandLine.h"
#include "platform/core/Application.h"

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  ib::CommandLine cl = ib::ParseCommandLine(args);
  if (!cl.error.empty()) {
    std::cerr << "inkbrawl: " << cl.error << '\n';
    return 2;
  }
  if (cl.showHelp) {
    std::cout << ib::UsageText();
    return 0;
  }
  if (cl.showVersion) {
    std::cout << "inkbrawl " << ib::Application::version << '\n';
    return 0;
  }
  return ib::RunApp(cl.options);
}
