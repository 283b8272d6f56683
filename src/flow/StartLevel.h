#pragma once
// --level N (developer use): start at shown level N with the layout slot and running count
// that N - 1 wins from a fresh start give, as if the player had got there.

namespace ib {

// Stores the three indices of shown level `level` for a list of `layoutCount` layouts and marks
// this version's index repair as done so the next level load keeps them. False (logged) when
// the store is closed or there are no layouts.
bool StartAtLevel(int level, int layoutCount);

}  // namespace ib
