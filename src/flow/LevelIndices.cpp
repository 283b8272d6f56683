#include "flow/LevelIndices.h"

#include <algorithm>
#include <climits>

#include "platform/core/Application.h"

namespace ib {

std::string LevelKeys::RepairDoneKey() { return std::string(kRepairDonePrefix) + Application::version; }

LevelSlot ReplayWins(int shownLevel, int layoutCount) {
  if (shownLevel < 2 || layoutCount < 1) return {};
  const long long wins = static_cast<long long>(shownLevel) - 1;
  const long long n = layoutCount;
  long long slot = 0, real = 0;
  if (n == 1) {
    real = wins;
  } else if (wins < n) {
    // The first pass walks every layout, the introduction included.
    slot = wins;
    real = wins;
  } else {
    // From slot N-1 each later pass covers slots 1..N-1; wrapping to slot 1 costs two steps.
    const long long later = wins - (n - 1);
    const long long wraps = (later - 1) / (n - 1) + 1;
    slot = 1 + (later - 1) % (n - 1);
    real = (n - 1) + later + wraps;
  }
  return {static_cast<int>(slot), static_cast<int>(std::min<long long>(real, INT_MAX))};
}

int StepIndex(int value, int step) {
  const long long sum = static_cast<long long>(value) + step;
  return static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

int WrapIndex(int value, int count) {
  if (count <= 0) return 0;
  int r = value % count;
  return r < 0 ? r + count : r;
}

}  // namespace ib
