#pragma once
// Bad cases made from good samples. A case is a valid sample put through one to three of the
// mutations below, each chosen by the case's own random stream:
//
//   text   byte flips, interesting bytes, truncation, splices of the sample into itself, a
//          chunk deleted or repeated, broken unicode, an empty file
//   JSON   a value swapped for another type, huge and odd numbers, NaN and infinities, deep
//          nesting, members removed or renamed, lists grown huge, long or strange texts
//
// JSON mutations apply when the text still parses; otherwise the text ones stand in.

#include <string>
#include <vector>

#include "FuzzRandom.h"

namespace ib::fuzz {

struct Mutation {
  std::string text;
  std::vector<std::string> steps;  // what was done, for the report
  std::string Describe() const;
};

// Mutates a text sample (JSON or not).
Mutation MutateText(const std::string& sample, FuzzRandom& rng, bool jsonAware = true);
// Mutates a binary file's bytes (no JSON steps).
Mutation MutateBytes(const std::string& sample, FuzzRandom& rng);

// A text worth trying where a name, a path or a value goes: empty, huge, unicode, control
// characters, numbers at their limits.
std::string OddText(FuzzRandom& rng);

}  // namespace ib::fuzz
