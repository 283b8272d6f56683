// killcheck: reads a data folder of the game and checks what a kill left in it (KillRules.h).
// scripts/killtest drives it around every kill.

#include <fstream>
#include <iostream>
#include <string>

#include "killcheck/KillRules.h"
#include "killcheck/StateReader.h"

namespace {

using namespace ib::killcheck;
using json = nlohmann::json;

// Goes to standard output for --help, and to standard error with exit code 2 when the command line
// is wrong.
const char* const kUsage =
    "usage: killcheck read DIR OUT.json\n"
    "       killcheck check --content DIR --before B.json --after A.json --book BOOK [--dump D.json]\n"
    "       killcheck prices --content DIR\n"
    "\n"
    "read   writes what the data folder DIR holds (every SQLite file's integrity check, the\n"
    "       preference store, the working copy's player rows, the coin book of the analytics log)\n"
    "       to OUT.json. Exit 1 when a file is locked by a commit in progress (read again).\n"
    "check  checks a read made after a kill (A) against the rules of one committed state, against\n"
    "       the read just before the kill (B) and against the coin book BOOK (a file holding the\n"
    "       coins the previous kill left unaccounted, 0 when absent; rewritten for the next kill).\n"
    "       With --dump, also the --dump snapshot of the game restarted on the folder. Prints one\n"
    "       line per broken rule (GROUP: what). Exit 0 when none is broken, 1 otherwise, 2 on a\n"
    "       usage error.\n"
    "prices prints the items the shop sells for coins, one \"ITEM PRICE\" a line.\n";

// A missing file and one that is not JSON both give false without an exception, and the caller is
// not told which it was.
bool Load(const std::string& path, json& out) {
  std::ifstream in(path);
  if (!in) return false;
  out = json::parse(in, nullptr, false);
  return !out.is_discarded();
}

// Exit 1 covers every failure of ReadFolder, not only a lock, so the message is what tells them
// apart.
int Read(const std::string& folder, const std::string& outPath) {
  SavedState s;
  std::string error;
  if (!ReadFolder(folder, s, error)) {
    std::cerr << "killcheck: " << error << "\n";
    return 1;
  }
  std::ofstream out(outPath);
  out << ToJson(s).dump(1) << "\n";
  // Flushing before the test brings out errors of the buffered write, such as a full disk. A file
  // that could not be opened is caught here too.
  if (!out.flush()) {
    std::cerr << "killcheck: cannot write " << outPath << "\n";
    return 2;
  }
  return 0;
}

// Loads the rules and both states first and returns 2 if any is unusable, before the coin book is
// touched. Only then does it run the rule groups, rewrite the book and print the findings.
int Check(int argc, char** argv) {
  std::string content, beforePath, afterPath, bookPath, dumpPath;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    // Points at the string the option fills, or is null for an unknown option. The value is taken
    // by the ++i below, so options come in pairs, and a repeated one keeps its last value.
    std::string* target = arg == "--content" ? &content
                          : arg == "--before" ? &beforePath
                          : arg == "--after"  ? &afterPath
                          : arg == "--book"   ? &bookPath
                          : arg == "--dump"   ? &dumpPath
                                              : nullptr;
    if (!target || i + 1 >= argc) {
      std::cerr << "killcheck: " << (target ? arg + " needs a value" : "unknown option " + arg) << "\n" << kUsage;
      return 2;
    }
    *target = argv[++i];
  }
  if (content.empty() || beforePath.empty() || afterPath.empty() || bookPath.empty()) {
    std::cerr << "killcheck: check needs --content, --before, --after and --book\n" << kUsage;
    return 2;
  }
  GameRules rules;
  std::string error;
  if (!ReadRules(content, rules, error)) {
    std::cerr << "killcheck: " << error << "\n";
    return 2;
  }
  SavedState before, after;
  json bj, aj;
  if (!Load(beforePath, bj) || !FromJson(bj, before, error) || !Load(afterPath, aj) || !FromJson(aj, after, error)) {
    // The error text is filled only when FromJson failed; a failed Load leaves just the two paths
    // to go by.
    std::cerr << "killcheck: cannot read the saved states " << beforePath << " and " << afterPath << " " << error << "\n";
    return 2;
  }
  // Stays 0 when the file is absent or does not start with a number. The inner block closes the
  // reader before the same path is opened for writing further down.
  long long book = 0;
  {
    std::ifstream in(bookPath);
    if (in) in >> book;
  }

  std::vector<Finding> found = CheckCommitted(after, rules);
  // Each group adds to the same list, so a broken rule in one does not hide those in the next.
  for (const Finding& f : CheckKill(before, after, rules)) found.push_back(f);
  for (const Finding& f : CheckCoins(book, before, after, rules)) found.push_back(f);
  if (!dumpPath.empty()) {
    json dump;
    if (!Load(dumpPath, dump) || !dump.contains("prefs")) {
      // A missing or unusable snapshot counts as a finding about the game, giving exit 1 and not
      // 2, and the restart rules are then skipped.
      found.push_back({"start", "the restarted game wrote no snapshot " + dumpPath});
    } else {
      // A snapshot without a log, or a log without an error count, is taken as 0 errors.
      const int errors = dump.contains("log") ? dump["log"].value("errors", 0) : 0;
      for (const Finding& f : CheckRestart(after, PrefsFromJson(dump["prefs"]), errors, rules)) found.push_back(f);
    }
  }
  // The next kill is measured from what this one left.
  std::ofstream(bookPath) << CoinOffset(after, rules) << "\n";
  // By now the book has been rewritten whether or not there are findings.
  for (const Finding& f : found) std::cout << f.group << ": " << f.what << "\n";
  return found.empty() ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "--help" || command == "-h") {
    std::cout << kUsage;
    return 0;
  }
  // The count includes the program name and the command, so 4 means exactly two operands. Any
  // other number falls through to the usage text and exit 2.
  if (command == "read" && argc == 4) return Read(argv[2], argv[3]);
  if (command == "check") return Check(argc, argv);
  if (command == "prices" && argc == 4 && std::string(argv[2]) == "--content") {
    GameRules rules;
    std::string error;
    if (!ReadRules(argv[3], rules, error)) {
      std::cerr << "killcheck: " << error << "\n";
      return 2;
    }
    for (const auto& [item, price] : rules.prices) std::cout << item << " " << price << "\n";
    return 0;
  }
  std::cerr << kUsage;
  return 2;
}
