/*
 * Works out one win's step of the bar, counting an increase below 1 as 1: 40 plus 0 stops at 41.
 */
#include "meta/ItemProgressRules.h"

#include <algorithm>

namespace ib::itemprogress {

Step Advance(int completion, int increasePerLevel) {
  Step s;
  const int raw = completion + std::max(increasePerLevel, 1);
  s.target = std::clamp(raw, 0, 100);
  s.completes = raw >= 100;
  s.stored = s.completes ? 0 : s.target;
  return s;
}

bool HasItem(int index, int listSize) { return index >= 0 && index < listSize; }

}  // namespace ib::itemprogress
