#pragma once
// The item-progress bar as plain functions: how far one won level takes the bar, and the keys
// that keep the item in progress and its completion between sessions.

namespace ib::itemprogress {

inline constexpr const char* kCompletionKey = "GetItOrLooseIt_CurrentCompletion";
inline constexpr const char* kCurrentItemKey = "GetItOrLooseIt_CurrentItem";

// One won level on the bar: where the bar stops (0 to 100; a bar at 90 that gains 25 stops at
// 100, never 115), whether the item is complete, and the completion stored afterwards (0 once
// the item is complete: the next item starts empty).
struct Step {
  int target = 0;
  bool completes = false;
  int stored = 0;
};
Step Advance(int completion, int increasePerLevel);

// Whether the progression list still has an item at this index.
bool HasItem(int index, int listSize);

}  // namespace ib::itemprogress
