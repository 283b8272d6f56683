// fuzz_inputs: seeded bad cases for every outside input of the game, fed to the real readers
// under the sanitizers.
//
//   fuzz_inputs [--input NAME|all] [--cases N] [--seed S] [--jobs J] [--case K] [--write DIR]
//
// Prints per input the cases, how many were accepted and refused (with a clear line), and the
// unclear refusals, crashes and hangs, each failing case with what to run to see it again.
// Exits 1 on any failure, 2 on a usage error. Case K of an input and seed is always the same
// input: --case K runs that one alone, --write DIR writes it out as files.

#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>

#include "FuzzInput.h"
#include "Supervisor.h"
#include "platform/core/Log.h"

namespace ib::fuzz {

std::unique_ptr<FuzzInput> MakeScriptInput();
std::unique_ptr<FuzzInput> MakeLevelInput();
std::unique_ptr<FuzzInput> MakeTemplateInput();
std::unique_ptr<FuzzInput> MakeSavedHeroInput();
std::unique_ptr<FuzzInput> MakeRemoteConfigInput();
std::unique_ptr<FuzzInput> MakePrefsInput(const std::string& program);
std::unique_ptr<FuzzInput> MakeCacheInput(const std::string& program);
std::unique_ptr<FuzzInput> MakeCommandLineInput(const std::string& program);

std::vector<std::unique_ptr<FuzzInput>> MakeInputs(const std::string& program) {
  std::vector<std::unique_ptr<FuzzInput>> v;
  v.push_back(MakeScriptInput());
  v.push_back(MakeLevelInput());
  v.push_back(MakeTemplateInput());
  v.push_back(MakeSavedHeroInput());
  v.push_back(MakeRemoteConfigInput());
  v.push_back(MakePrefsInput(program));
  v.push_back(MakeCacheInput(program));
  v.push_back(MakeCommandLineInput(program));
  return v;
}

}  // namespace ib::fuzz

namespace {

using namespace ib::fuzz;
namespace fs = std::filesystem;

bool Number(const std::string& text, std::uint64_t& out) {
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
  return !text.empty() && ec == std::errc() && p == text.data() + text.size();
}

int Usage(const std::string& why) {
  std::cerr << "fuzz_inputs: " << why << "\n"
            << "usage: fuzz_inputs [--input NAME|all] [--cases N] [--seed S] [--jobs J] [--case K] [--write DIR]\n"
               "                   [--program PATH] [--work DIR]\n";
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  std::string input = "all", writeDir, program = INKBRAWL_BINARY_DIR "/inkbrawl", work;
  std::uint64_t cases = 300, seed = 1, jobs = 1, only = 0;
  bool one = false;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    const bool hasValue = i + 1 < argc;
    const std::string v = hasValue ? argv[i + 1] : "";
    auto number = [&](std::uint64_t& out) { return hasValue && Number(v, out) && ++i; };
    if (a == "--input" && hasValue) {
      input = v;
      ++i;
    } else if (a == "--cases") {
      if (!number(cases)) return Usage("--cases takes a whole number");
    } else if (a == "--seed") {
      if (!number(seed)) return Usage("--seed takes a whole number");
    } else if (a == "--jobs") {
      if (!number(jobs) || jobs == 0 || jobs > 64) return Usage("--jobs takes 1 to 64");
    } else if (a == "--case") {
      if (!number(only)) return Usage("--case takes a whole number");
      one = true;
    } else if (a == "--write" && hasValue) {
      writeDir = v;
      ++i;
    } else if (a == "--program" && hasValue) {
      program = v;
      ++i;
    } else if (a == "--work" && hasValue) {
      work = v;
      ++i;
    } else {
      return Usage("unknown or incomplete option " + a);
    }
  }
  // The program runs in folders of its own: its path must not depend on this one.
  program = fs::absolute(program).string();
  if (access(program.c_str(), X_OK) != 0) return Usage("no program to run at " + program + " (see --program)");
  auto inputs = MakeInputs(program);
  std::vector<FuzzInput*> chosen;
  for (auto& in : inputs)
    if (input == "all" || input == in->Name()) chosen.push_back(in.get());
  if (chosen.empty()) {
    std::string names;
    for (auto& in : inputs) names += " " + in->Name();
    return Usage("no input named " + input + " (the inputs:" + names + ")");
  }

  if (!writeDir.empty()) {
    if (!one) return Usage("--write goes with --case");
    fs::create_directories(writeDir);
    for (FuzzInput* in : chosen) std::cout << in->Name() << " case " << only << ": " << in->WriteCase(seed, only, writeDir) << "\n";
    return 0;
  }

  const bool ownWork = work.empty();
  if (ownWork) work = (fs::temp_directory_path() / ("inkbrawl-fuzz-" + std::to_string(getpid()))).string();
  fs::create_directories(work);
  ib::Log::SetQuiet(true);

  std::vector<Tally> tallies;
  for (FuzzInput* in : chosen) {
    tallies.push_back(RunCases(*in, seed, one ? only : 0, one ? 1 : cases, static_cast<int>(jobs), work));
    const Tally& t = tallies.back();
    std::fprintf(stderr, "%-14s %llu cases done\n", t.input.c_str(), static_cast<unsigned long long>(t.cases));
  }

  std::printf("seed %llu\n", static_cast<unsigned long long>(seed));
  std::printf("%-14s %8s %9s %8s %8s %8s %6s\n", "input", "cases", "accepted", "refused", "unclear", "crashes", "hangs");
  bool failed = false;
  for (const Tally& t : tallies) {
    std::printf("%-14s %8llu %9llu %8llu %8llu %8llu %6llu\n", t.input.c_str(), (unsigned long long)t.cases,
                (unsigned long long)t.accepted, (unsigned long long)t.refused, (unsigned long long)t.unclear,
                (unsigned long long)t.crashes, (unsigned long long)t.hangs);
    failed = failed || !t.failures.empty();
  }
  // The first failures of each input; the rest are counted (they tend to share a cause).
  constexpr std::size_t kShown = 20;
  for (const Tally& t : tallies) {
    if (t.failures.size() > kShown)
      std::printf("%s: %zu failing cases, the first %zu of them:\n", t.input.c_str(), t.failures.size(), kShown);
    std::vector<Failure> failures = t.failures;
    std::sort(failures.begin(), failures.end(), [](const Failure& a, const Failure& b) { return a.index < b.index; });
    if (failures.size() > kShown) failures.resize(kShown);
    for (const Failure& f : failures) {
      std::printf("FAIL %s case %llu (%s): %s\n     again: fuzz_inputs --input %s --seed %llu --case %llu [--write DIR]\n",
                  t.input.c_str(), (unsigned long long)f.index, VerdictName(f.verdict), f.note.substr(0, 600).c_str(),
                  t.input.c_str(), (unsigned long long)seed, (unsigned long long)f.index);
    }
  }
  if (ownWork && !failed) {
    std::error_code ec;
    fs::remove_all(work, ec);
  } else if (failed) {
    std::printf("worker logs (sanitizer reports) in %s\n", work.c_str());
  }
  return failed ? 1 : 0;
}
