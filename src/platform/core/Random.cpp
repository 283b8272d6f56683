/*
 * Every draw advances one shared engine, so a result depends on the seed and the draws made before
 * it.
 */
#include "platform/core/Random.h"

namespace ib {

std::mt19937_64& Random::Engine() {
  static std::mt19937_64 engine(12345);
  return engine;
}

void Random::Seed(std::uint64_t seed) { Engine().seed(seed); }

float Random::Range(float min, float max) {
  if (max < min) return min;
  std::uniform_real_distribution<float> d(min, max);
  return d(Engine());
}

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // The distribution includes its upper bound, so Range(0, 3) draws 0, 1 or 2.
  std::uniform_int_distribution<int> d(min, max - 1);
  return d(Engine());
}

float Random::Value() { return Range(0.0f, 1.0f); }
bool Random::Chance(float p) { return Value() < p; }

}  // namespace ib
