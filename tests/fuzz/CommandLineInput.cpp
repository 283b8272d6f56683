// The command line: valid lines mutated (options dropped, repeated, swapped, values replaced by
// odd texts, unknown options, bytes flipped), read by the program's own parser in-process and
// run as the program in a fresh folder. A line the parser refuses must end the program with
// status 2 and "inkbrawl: " and the parser's reason; a line it takes must run to status 0, or
// 1 with a line saying why (a script file that is not there).

#include <filesystem>

#include "FuzzInput.h"
#include "Mutator.h"
#include "ProgramRun.h"
#include "app/CommandLine.h"

namespace ib::fuzz {
namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;

// Each sample runs once unchanged, as the cases with the lowest indices, and later serves as a
// starting point for mutation. A sample added here shifts which line a given later index produces.
const std::vector<Args> kSamples = {
    {"--no-render", "--frames", "3"},
    {"--no-render", "--seed", "7", "--fixed-dt", "0.02", "--frames", "5", "--ads", "none"},
    {"--no-render", "--frames", "3", "--level", "3", "--language", "fr"},
    {"--no-render", "--autoplay", "1", "--frames", "3"},
    {"--no-render", "--frames", "3", "--dump", "out.json", "--log", "run.log"},
    {"--headless", "--frames", "2", "--window", "160x284", "--screenshot", "shot.png@1"},
    {"--no-render", "--frames", "2", "--script", "missing.json"},
    {"--no-render", "--frames", "2", "--dev", "--analytics", "--no-open", "--ads", "flaky"},
    {"--no-render", "--frames", "2", "--remote-config", "http://127.0.0.1:1/config.json"},
    {"--sandbox", "--no-render", "--frames", "2"},
    {"--help"},
    {"--version"},
};

// Mixes options with near misses such as another letter case, a value joined by an equals sign,
// bare dashes and an empty argument.
const std::vector<std::string> kOptions = {
    "--headless", "--no-render", "--data-dir", "--window", "--seed", "--fixed-dt", "--frames", "--script",
    "--autoplay", "--screenshot", "--every", "--dump", "--level", "--log", "--remote-config", "--ads",
    "--analytics", "--dev", "--help", "--version", "--language", "--sandbox", "--no-open",
    "--bogus", "-x", "--", "-", "", "--frames=3", "--HELP", "--data-dir=", "\xC0\x80"};

// Keeps every file the program may write inside its folder, and every address on loopback.
std::string Confined(const std::string& option, std::string value) {
  static const std::vector<std::string> kPaths = {"--data-dir", "--dump", "--log", "--screenshot", "--script"};
  // Makes a path relative and takes out each pair of dots, so "/../x" becomes "_/x". The
  // replacement is shorter and contains no dot, so the loop must come to an end.
  if (std::find(kPaths.begin(), kPaths.end(), option) != kPaths.end()) {
    while (!value.empty() && value[0] == '/') value.erase(0, 1);
    for (std::size_t at; (at = value.find("..")) != std::string::npos;) value.replace(at, 2, "_");
  }
  if (option == "--remote-config") {
    for (const char* scheme : {"http://", "https://"}) {
      // A match at position 0 means the value starts with the scheme. Just the part from the next
      // slash on is kept, and the host before it gives way to a loopback address.
      if (value.rfind(scheme, 0) == 0) {
        const std::size_t slash = value.find('/', std::string(scheme).size());
        value = std::string(scheme) + "127.0.0.1:1" + (slash == std::string::npos ? "" : value.substr(slash));
      }
    }
  }
  return value;
}

class CommandLineInput : public FuzzInput {
 public:
  explicit CommandLineInput(std::string program) : program_(std::move(program)) {}
  std::string Name() const override { return "command-line"; }
  double TimeBound() const override { return 120.0; }
  void Prepare(const std::string& workDir) override { work_ = workDir; }

  // Builds the same arguments for the same seed and index, which lets WriteCase write out exactly
  // the line that Run tried. Anything random in here must come from rng, or a reported case could
  // no longer be rebuilt.
  Args Make(std::uint64_t seed, std::uint64_t index, std::string& how) const {
    FuzzRandom rng = FuzzRandom::ForCase(Name(), seed, index);
    Args a = kSamples[index < kSamples.size() ? index : rng.Below(kSamples.size())];
    how = "the sample itself";
    if (index < kSamples.size()) return a;
    std::vector<std::string> steps;
    const std::size_t n = 1 + rng.Below(3);
    for (std::size_t s = 0; s < n; ++s) {
      // May equal the size, which means the end of the list. That is a valid place to insert but
      // not to erase, hence the check in the first case.
      const std::size_t at = rng.Below(a.size() + 1);
      switch (rng.Below(7)) {
        case 0:
          if (at < a.size()) a.erase(a.begin() + static_cast<long>(at));
          steps.push_back("drop an argument");
          break;
        case 1:
          if (!a.empty()) a.insert(a.begin() + static_cast<long>(at), a[rng.Below(a.size())]);
          steps.push_back("repeat an argument");
          break;
        case 2:
          if (a.size() > 1) std::swap(a[rng.Below(a.size())], a[rng.Below(a.size())]);
          steps.push_back("swap two arguments");
          break;
        // Two of the seven draws lead here, so odd values turn up twice as often as each other
        // change.
        case 3:
        case 4:
          if (!a.empty()) a[rng.Below(a.size())] = OddText(rng);
          steps.push_back("an odd value");
          break;
        case 5: {
          a.insert(a.begin() + static_cast<long>(at), rng.Pick(kOptions));
          // Half the time the new option gets a value right behind it. The insertion above has
          // made the list longer, so at + 1 is still a valid position.
          if (rng.OneIn(2)) a.insert(a.begin() + static_cast<long>(at) + 1, OddText(rng));
          steps.push_back("an option more");
          break;
        }
        default:
          if (!a.empty()) {
            std::string& v = a[rng.Below(a.size())];
            // Flips a single bit of a single byte; an empty argument has no byte to change and is
            // left alone.
            if (!v.empty()) v[rng.Below(v.size())] ^= static_cast<char>(1u << rng.Below(8));
          }
          steps.push_back("flip a bit");
          break;
      }
    }
    // Has to come after the mutations, since they can put a value behind a different option. Each
    // argument is judged by the one before it, so the first has nothing to be judged by.
    for (std::size_t i = 1; i < a.size(); ++i) a[i] = Confined(a[i - 1], a[i]);
    how.clear();
    for (const auto& s : steps) how += (how.empty() ? "" : ", ") + s;
    return a;
  }

  static std::string Line(const Args& a) {
    std::string out;
    // The quotes keep empty arguments visible and show where one with spaces ends.
    for (const auto& s : a) out += (out.empty() ? "'" : " '") + Shown(s, 60) + "'";
    return out;
  }

  // Parses the line in-process, runs the program with it, and compares the two. The parser's
  // answer decides which exit status and message count as right.
  Outcome Run(std::uint64_t seed, std::uint64_t index) override {
    std::string how;
    Args args = Make(seed, index, how);
    const CommandLine cl = ParseCommandLine(args);
    how += ": " + Line(args);
    // A run the harness can afford: a line that asks for millions of frames gets a handful.
    const bool runs = cl.error.empty() && !cl.showHelp && !cl.showVersion;
    // A count below 0 is treated like one that is too large. The pair goes at the end, so the cap
    // relies on a later --frames replacing an earlier one.
    if (runs && (cl.options.frames < 0 || cl.options.frames > 30)) {
      args.push_back("--frames");
      args.push_back("30");
    }
    const std::string dir = work_ + "/run";
    std::error_code ec;
    // Starts each case with an empty folder, so a dump or log left by an earlier case cannot
    // change the result. A failed removal is ignored here, but a failed creation throws.
    fs::remove_all(dir, ec);
    fs::create_directories(dir);
    Args argv{program_};
    argv.insert(argv.end(), args.begin(), args.end());
    // Ten seconds less than TimeBound, that is 110, so the program's own limit is reached before
    // the bound for the whole case.
    const ProgramResult r = RunProgram(argv, dir, TimeBound() - 10.0);
    // Checked before the exit status, so a crash is reported as one even when the parser refused
    // the line.
    if (r.SanitizerReport() || r.signal) return {Verdict::Crash, how + ": " + r.Headline()};
    if (r.timedOut) return {Verdict::Hang, how};
    if (!cl.error.empty()) {
      // Status and message must both match; the right status with another reason is still reported
      // as Unclear.
      if (r.exitCode == 2 && r.err.find("inkbrawl: " + cl.error) != std::string::npos) return {Verdict::Refused, how};
      return {Verdict::Unclear, how + ": the parser says \"" + Shown(cl.error) + "\" but the program exited " +
                                    std::to_string(r.exitCode) + " saying " + Shown(r.err, 200)};
    }
    if (r.exitCode == 0) return {Verdict::Accepted, how};
    // The parser took the line but the run stopped with a stated reason, as with the sample naming
    // a missing script. Status 1 without such a line falls through to Unclear.
    if (r.exitCode == 1 && (r.err.find("inkbrawl: ") != std::string::npos || r.err.find("error: ") != std::string::npos))
      return {Verdict::Refused, how};
    return {Verdict::Unclear, how + ": exit status " + std::to_string(r.exitCode) + " saying " + Shown(r.err, 300)};
  }

  std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) override {
    std::string how;
    const Args args = Make(seed, index, how);
    const std::string path = dir + "/command-line-case.txt";
    std::string text;
    // Adding the character '\0' appends a real NUL byte, whereas the string literal "\0" would
    // append nothing. With NUL as the separator, spaces, quotes and line breaks inside an argument
    // survive.
    for (const auto& a : args) text += a + '\0';
    WriteWholeFile(path, text);
    return path + " (" + how + "; the arguments, each ended by a NUL byte): xargs -0 -a " + path + " inkbrawl";
  }

 private:
  std::string program_;
  std::string work_;
};

}  // namespace

// The class is local to this source file, so other code gets it through this function and sees
// just the FuzzInput interface.
std::unique_ptr<FuzzInput> MakeCommandLineInput(const std::string& program) {
  return std::make_unique<CommandLineInput>(program);
}

}  // namespace ib::fuzz
