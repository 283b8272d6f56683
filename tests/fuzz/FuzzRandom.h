#pragma once
// The fuzzer's random numbers: SplitMix64, the same sequence on every machine and library, so a
// case is the same bytes wherever (input, seed, case number) is run again. Nothing here reads
// the clock.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ib::fuzz {

class FuzzRandom {
 public:
  explicit FuzzRandom(std::uint64_t seed) : state_(seed) {}
  // The generator of one case: its own stream from the input's name, the seed and the number.
  static FuzzRandom ForCase(std::string_view input, std::uint64_t seed, std::uint64_t index);

  std::uint64_t Next();
  // A whole number from 0 to n-1 (0 when n is 0).
  std::size_t Below(std::size_t n) { return n == 0 ? 0 : static_cast<std::size_t>(Next() % n); }
  // A whole number from lo to hi, both included.
  long long Between(long long lo, long long hi);
  // True once in n draws.
  bool OneIn(std::size_t n) { return Below(n) == 0; }
  template <class T>
  const T& Pick(const std::vector<T>& items) {
    return items[Below(items.size())];
  }

 private:
  std::uint64_t state_;
};

}  // namespace ib::fuzz
