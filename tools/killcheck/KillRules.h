#pragma once
// The rules a data folder keeps across a kill: every committed value stands as it was before
// the interrupted write or as that write left it, never a mix. Each rule knows which values the
// game writes together (the level indices after a win, the coins and the unlock of a purchase,
// the key and its taken mark, a chest key and the prize it bought) and what ranges they live in.
// Pure functions over saved states (SavedState.h), so a mixed state made by hand shows that a
// rule catches it.

#include <string>
#include <vector>

#include "killcheck/SavedState.h"

namespace ib::killcheck {

// What the rules need to know of the game's content.
struct GameRules {
  int layoutCount = 1;                 // layouts in the order of play
  std::map<std::string, int> prices;   // the coin price of every item the shop sells for coins
  double minDatabaseVersion = 13;      // a working copy below this would wipe the player's progress
};

// One broken rule: the group of values and what is wrong, with the values.
struct Finding {
  std::string group;
  std::string what;
  bool operator==(const Finding&) const = default;
};

// The layout slot and running count the level flow gives a shown level: at rest (the next
// level loaded) or between a win and the loading of the next level.
struct LevelTriple {
  int slot = 0;
  int real = 0;
  bool operator==(const LevelTriple&) const = default;
};
// Where the stored slot and count rest at this shown level (false for a shown level below 1 or
// beyond what the flow can reach in a test). Worked out by playing the wins one by one.
bool RestingIndices(int shownLevel, int layoutCount, LevelTriple& out);
// Where they stand right after the win that reached this shown level, before the next level
// loads (the slot not yet wrapped). Equal to the resting ones except after the last layout.
bool JustWonIndices(int shownLevel, int layoutCount, LevelTriple& out);

// Rules on one committed state: every SQLite file sound, the rows the game needs present,
// every value in its range, the level indices agreeing with each other, a bought item unlocked.
std::vector<Finding> CheckCommitted(const SavedState& s, const GameRules& rules);

// Rules on what changed between a read just before the kill and the committed state after it:
// nothing goes backwards, and values written together changed together.
std::vector<Finding> CheckKill(const SavedState& before, const SavedState& after, const GameRules& rules);

// The coins the game holds beyond what the analytics log and the stored purchases account for.
// It stays fixed while the game runs; a kill may move it by the one write in flight.
long long CoinOffset(const SavedState& s, const GameRules& rules);
// The coins held against the book: offsetBefore is the offset the previous kill left (0 for a
// fresh folder). A kill may only cut off the log line of a grant already stored; never a grant
// logged and not stored, nor a purchase taken in half.
std::vector<Finding> CheckCoins(long long offsetBefore, const SavedState& before, const SavedState& after,
                                const GameRules& rules);

// Rules on the restarted game: it starts with no error line, and what it holds (the --dump
// "prefs") is what was committed, up to what a start itself writes.
std::vector<Finding> CheckRestart(const SavedState& committed, const Prefs& seen, int errorLines,
                                  const GameRules& rules);

}  // namespace ib::killcheck
