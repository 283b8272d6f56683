/*
 * Steps the generator, and starts a separate stream for each case so that a case can be made
 * without running the ones before it.
 */
#include "FuzzRandom.h"

namespace ib::fuzz {

std::uint64_t FuzzRandom::Next() {
  std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

long long FuzzRandom::Between(long long lo, long long hi) {
  if (hi <= lo) return lo;
  // Unsigned arithmetic avoids overflow. From -5 to 5 the span is 11; for the full range of long
  // long it wraps to 0, and a raw draw serves.
  const auto span = static_cast<std::uint64_t>(hi) - static_cast<std::uint64_t>(lo) + 1;
  return span == 0 ? static_cast<long long>(Next()) : lo + static_cast<long long>(Next() % span);
}

FuzzRandom FuzzRandom::ForCase(std::string_view input, std::uint64_t seed, std::uint64_t index) {
  // FNV-1a of the name keeps each input's cases apart under the same seed.
  std::uint64_t h = 0xCBF29CE484222325ull;
  for (unsigned char c : input) h = (h ^ c) * 0x100000001B3ull;
  FuzzRandom mix(h ^ (seed * 0x9E3779B97F4A7C15ull));
  mix.state_ ^= index * 0xD1B54A32D192ED03ull;
  mix.Next();
  return FuzzRandom(mix.Next());
}

}  // namespace ib::fuzz
