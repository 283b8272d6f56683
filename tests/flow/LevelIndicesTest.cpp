// How wins move the layout slot and the running count through the layout list.

#include <gtest/gtest.h>

#include <climits>

#include "flow/LevelIndices.h"

namespace ib {

void PrintTo(const LevelSlot& s, std::ostream* out) { *out << "{slot " << s.slot << ", real " << s.real << "}"; }

namespace {

// The replay done one win at a time, as a player would get there.
LevelSlot WinByWin(int shownLevel, int n) {
  // Starts from a default slot, which stands for shown level 1 with nothing won. The loop runs
  // once for each win, so a shown level of 1 or less leaves it untouched.
  LevelSlot s;
  for (int w = 1; w < shownLevel; ++w) {
    // With a single layout the remainder below would be 0 on each win and the wrap would pick slot
    // 1, outside the list. So the slot stays 0 and just the count grows.
    if (n == 1) {
      s.real += 1;
      continue;
    }
    int next = (s.slot + 1) % n;
    // A wrap passes over slot 0, and the count takes two steps to include the layout passed over.
    // With 10 layouts, a win at {9, 9} gives next 0 and (9 + 1) / 10 = 1, so the result is {1,
    // 11}.
    if (next == 0 && (s.real + 1) / n >= 1) {
      s.slot = 1;
      s.real += 2;
    } else {
      s.slot = next;
      s.real += 1;
    }
  }
  return s;
}

struct ReplayCase {
  int layouts, shown;
  LevelSlot expected;
};

TEST(ReplayWins, KnownSaves) {
  const ReplayCase cases[] = {
      {10, 1, {0, 0}},   {10, 0, {0, 0}},   {10, -7, {0, 0}},  {10, 2, {1, 1}},  {10, 10, {9, 9}},
      {10, 11, {1, 11}}, {10, 19, {9, 19}}, {10, 20, {1, 21}}, {20, 11, {10, 10}}, {20, 21, {1, 21}},
      {2, 2, {1, 1}},    {2, 3, {1, 3}},    {2, 4, {1, 5}},    {1, 1, {0, 0}},   {1, 11, {0, 10}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReplayWins(c.shown, c.layouts), c.expected) << c.layouts << " layouts, shown level " << c.shown;
  }
}

TEST(ReplayWins, AgreesWithPlayingEveryLevel) {
  for (int n = 1; n <= 12; ++n) {
    // Eighty levels are enough for repeated wraps at each list size: twelve layouts wrap at shown
    // level 13 and then every eleven levels, seven times in all.
    for (int shown = 1; shown <= 80; ++shown) {
      ASSERT_EQ(ReplayWins(shown, n), WinByWin(shown, n)) << n << " layouts, shown level " << shown;
    }
  }
}

TEST(ReplayWins, LaterPassesNeverReturnToTheFirstLayout) {
  for (int shown = 11; shown <= 200; ++shown) {
    LevelSlot s = ReplayWins(shown, 10);
    ASSERT_GE(s.slot, 1) << shown;
    ASSERT_LE(s.slot, 9) << shown;
  }
}

TEST(ReplayWins, HugeShownLevelStaysInRange) {
  LevelSlot s = ReplayWins(2147483647, 10);
  EXPECT_GE(s.slot, 1);
  EXPECT_LE(s.slot, 9);
  EXPECT_EQ(s.real, 2147483647);  // clamped, not wrapped negative
  // An empty list has no slot to point at and no valid remainder, so the default slot is expected.
  EXPECT_EQ(ReplayWins(5, 0), LevelSlot{});
}

TEST(StepIndex, HoldsAtTheEndsOfInt) {
  struct Case {
    int value, step, expected;
  };
  const Case cases[] = {
      {1, 1, 2},
      {5, -1, 4},
      {INT_MAX - 1, 1, INT_MAX},
      {INT_MAX, 1, INT_MAX},
      {INT_MIN, -1, INT_MIN},
      {INT_MIN + 1, -1, INT_MIN},
      {INT_MIN, 1, INT_MIN + 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(StepIndex(c.value, c.step), c.expected) << c.value << " stepped by " << c.step;
  }
}

TEST(WrapIndex, NegativeValuesWrapIntoTheList) {
  // The remainder in C++ keeps the sign of the dividend, so -1 % 10 is -1 and must still be moved
  // up to 9.
  EXPECT_EQ(WrapIndex(13, 10), 3);
  EXPECT_EQ(WrapIndex(-1, 10), 9);
  EXPECT_EQ(WrapIndex(-10, 10), 0);
  EXPECT_EQ(WrapIndex(4, 0), 0);
}

}  // namespace
}  // namespace ib
