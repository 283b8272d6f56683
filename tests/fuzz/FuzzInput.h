#pragma once
// One outside input of the game under the fuzzer: how its cases are made from valid samples,
// fed to the real reader (in the worker process, or the program itself in a child process where
// the exit status is the contract), and judged.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace ib::fuzz {

enum class Verdict {
  Accepted,  // the reader took the input
  Refused,   // the reader turned it down and a clear line said so
  Unclear,   // turned down (or recovered) without a line that names the input and the fault
  Crash,     // a signal, an abort or a sanitizer report
  Hang,      // past the time bound
};

const char* VerdictName(Verdict v);
bool IsFailure(Verdict v);

struct Outcome {
  Verdict verdict = Verdict::Accepted;
  std::string note;  // why, for failures
};

class FuzzInput {
 public:
  virtual ~FuzzInput() = default;
  virtual std::string Name() const = 0;
  // Once in each worker process, before its first case (an engine, a server, a folder).
  virtual void Prepare(const std::string& workDir) { (void)workDir; }
  // Makes case `index` of `seed` and feeds it to the reader.
  virtual Outcome Run(std::uint64_t seed, std::uint64_t index) = 0;
  // Writes the case out as files under dir; the text says what was written and how to feed it.
  virtual std::string WriteCase(std::uint64_t seed, std::uint64_t index, const std::string& dir) = 0;
  // Seconds one case may take before it counts as a hang.
  virtual double TimeBound() const { return 60.0; }
};

std::vector<std::unique_ptr<FuzzInput>> MakeInputs(const std::string& program);

// Shared by the inputs.
std::string ReadWholeFile(const std::string& path);
void WriteWholeFile(const std::string& path, const std::string& bytes);
// A printable, short form of a text for notes ("{\"events\": [..." with bytes escaped).
std::string Shown(const std::string& text, std::size_t max = 120);

}  // namespace ib::fuzz
