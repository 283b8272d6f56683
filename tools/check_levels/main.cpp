// check_levels: checks that every level layout of the game can be loaded and played.
// See LevelChecker.h for what is checked.

#include <iostream>
#include <string>

#include "check_levels/CurveSummary.h"
#include "check_levels/LevelChecker.h"
#include "platform/core/Log.h"

namespace {

// Printed to stdout by --help alone; a usage error only points to that option. The option list and
// the exit statuses are kept by hand, so a change to the parsing or to the returns in main has to
// be made here too.
const char* const kUsage =
    "usage: check_levels [--content DIR] [--allow-no-win] [--summary] [--quiet] [--verbose]\n"
    "\n"
    "Loads every layout of DIR/levels/levels.json as the game does, bakes its navigation\n"
    "surface and checks that it can be played: every template and reference resolves; the\n"
    "spawn zone, every spawn point and every finish line lie on the navigation surface; every\n"
    "wave has a trigger; a walking path joins the spawn zone to every trigger and finish line;\n"
    "and the level can be won (a finish line, or an enemy whose death wins) by walking there.\n"
    "\n"
    "  --content DIR   the content folder (default: the game's own)\n"
    "  --allow-no-win  a layout with no way to win is noted, not a fault\n"
    "  --summary       print the curve instead of a line per layout: one table row per level\n"
    "                  in the order of play (kind, multiplier, reward, weapon drawn, keys and\n"
    "                  keys held, the walk to the win, enemy kinds, what is NEW in the curve),\n"
    "                  then the enemy kinds, objects, hazards and power-ups used and never\n"
    "                  used, and how many levels come between chest-room openings\n"
    "  --quiet         print the faults only, not the summary of each layout\n"
    "  --verbose       also show the engine's own log while the layouts load\n"
    "  --help          this text\n"
    "\n"
    "Prints one line per fault (FILE: NODE/PATH: what is wrong) and one summary line per\n"
    "layout. Exit status: 0 when every layout passes, 1 on any fault, 2 on a usage error.\n";

}  // namespace

// Turns the arguments into options, runs CheckLevels once with stderr muted unless --verbose is
// given, then prints the report to stdout and derives the exit status from its faults.
int main(int argc, char** argv) {
  ib::LevelCheckOptions options;
  bool quiet = false;
  bool curve = false;
  bool verbose = false;
  // Arguments are handled left to right and the first one that ends the run wins: "--help --bogus"
  // prints the usage and returns 0, while "--bogus --help" returns 2.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (arg == "--allow-no-win") {
      options.allowNoWin = true;
    } else if (arg == "--summary") {
      curve = true;
    } else if (arg == "--quiet") {
      quiet = true;
    } else if (arg == "--verbose") {
      verbose = true;
    } else if (arg == "--content" && i + 1 < argc) {
      // The increment steps over the folder, so the loop does not read it as an option. A
      // --content in last place fails the i + 1 < argc test and reaches the error branch below,
      // which is why that message has two forms.
      options.contentDir = argv[++i];
    } else {
      std::cerr << "check_levels: " << (arg == "--content" ? "--content needs a folder" : "unknown option " + arg)
                << " (--help lists the options)\n";
      return 2;
    }
  }
  // The engine's own log says again what the fault lines say (and what components waking up
  // without a game scene miss): it is kept out of the output unless asked for.
  ib::Log::SetQuiet(!verbose);
  // Saved in both modes, so the restore after the check needs no condition.
  std::streambuf* errors = std::cerr.rdbuf();
  // With no buffer the stream is in a failed state and drops whatever is written to std::cerr
  // during the check.
  if (!verbose) std::cerr.rdbuf(nullptr);
  const ib::LevelCheckReport report = ib::CheckLevels(options);
  std::cerr.clear();
  // Setting a real buffer also resets the stream's error state, so std::cerr can write again from
  // here on.
  std::cerr.rdbuf(errors);
  for (const std::string& f : report.faults) std::cout << f << "\n";
  // --quiet outranks --summary: given both, neither the notes nor the curve is printed.
  if (!quiet) {
    for (const std::string& n : report.notes) std::cout << "note: " << n << "\n";
    if (curve) {
      std::cout << ib::CurveTable(ib::ReadCurve(report.levels));
    } else {
      for (const std::string& s : report.summaries) std::cout << s << "\n";
    }
  }
  // Printed even with --quiet, so a run that reaches the check ends with a verdict, such as
  // "check_levels: 3 faults".
  std::cout << (report.ok() ? "check_levels: every layout passes\n"
                            : "check_levels: " + std::to_string(report.faults.size()) +
                                  (report.faults.size() == 1 ? " fault\n" : " faults\n"));
  // Notes do not count: ok() looks at the faults alone, so a run with notes and no faults returns
  // 0.
  return report.ok() ? 0 : 1;
}
