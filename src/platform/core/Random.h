#pragma once
// One seeded generator for the whole game, so a run with the same seed is the same run.

#include <cstdint>
#include <random>

namespace ib {

class Random {
 public:
  // Starts the sequence again from this seed.
  static void Seed(std::uint64_t seed);
  // A float in [min, max].
  static float Range(float min, float max);
  // An int in [min, max) (max excluded, as the game's callers expect).
  static int Range(int min, int max);
  // A float in [0, 1].
  static float Value();
  // True with the given chance (0 to 1).
  static bool Chance(float p);
  static std::mt19937_64& Engine();
};

}  // namespace ib
