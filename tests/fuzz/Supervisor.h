#pragma once
// Runs the cases of one input in worker processes and keeps the tally. Each worker takes every
// jobs-th case, says on a pipe when a case begins and how it ended; a worker that dies in a case
// (a crash, an abort, a sanitizer report) or stays in one past the input's time bound is
// counted against that case, and a new worker goes on from the next one. A worker that ends
// with a sanitizer's leak report counts as a crash of its last case.

#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"

namespace ib::fuzz {

struct Failure {
  std::uint64_t index = 0;
  Verdict verdict = Verdict::Crash;
  std::string note;
};

struct Tally {
  std::string input;
  std::uint64_t cases = 0, accepted = 0, refused = 0, unclear = 0, crashes = 0, hangs = 0;
  std::vector<Failure> failures;
  void Count(Verdict v);
};

Tally RunCases(FuzzInput& input, std::uint64_t seed, std::uint64_t first, std::uint64_t count, int jobs,
               const std::string& workRoot);

}  // namespace ib::fuzz
