// The plain rules behind the reward screens: how far a won level takes the item-progress bar,
// and what a boss layout's loot text means.

#include <gtest/gtest.h>

#include "meta/BossLootRules.h"
#include "meta/ItemProgressRules.h"

namespace ib {
namespace {

TEST(ItemProgressRulesTest, EachWinAddsItsShareAndTheFullBarCompletesTheItemAndEmptiesIt) {
  // A step holds the value the bar moves to, whether that completes the item, and what is kept for
  // the next win.
  struct Case {
    int completion, increase;
    itemprogress::Step step;
    const char* why;
  };
  // For 90 and 25 the sum 115 is held at 100, the item completes and 0 is stored: the surplus of
  // 15 is not carried over to the next item.
  const Case cases[] = {
      {0, 25, {25, false, 25}, "the first win"},
      {50, 25, {75, false, 75}, "the third win"},
      {75, 25, {100, true, 0}, "the fourth win fills the bar and the next item starts empty"},
      {90, 25, {100, true, 0}, "clamped at 100, never 115"},
      {99, 0, {100, true, 0}, "a share below 1 counts as 1: the bar never stalls"},
      {0, 150, {100, true, 0}, "one win may fill it all"},
  };
  for (const Case& c : cases) {
    const itemprogress::Step s = itemprogress::Advance(c.completion, c.increase);
    EXPECT_EQ(s.target, c.step.target) << c.why;
    EXPECT_EQ(s.completes, c.step.completes) << c.why;
    EXPECT_EQ(s.stored, c.step.stored) << c.why;
  }
  // With four items the valid indices are 0 to 3, so an index equal to the count is already past
  // the end.
  EXPECT_TRUE(itemprogress::HasItem(3, 4));
  EXPECT_FALSE(itemprogress::HasItem(4, 4)) << "past the end the list is over";
  EXPECT_FALSE(itemprogress::HasItem(-1, 4)) << "a damaged stored index offers nothing";
}

TEST(BossLootRulesTest, TheLootTextIsNothingCoinsOrAnItem) {
  struct Case {
    const char* text;
    bossloot::Kind kind;
    int coins;
    const char* item;
  };
  // Only a text that is a positive number as a whole gives coins. "0" and "-20" give nothing
  // rather than an item, while "150 coins" is taken as an item name. The field that does not apply
  // stays 0 or empty.
  const Case cases[] = {
      {"", bossloot::Kind::None, 0, ""},
      {"150", bossloot::Kind::Coins, 150, ""},
      {"0", bossloot::Kind::None, 0, ""},
      {"-20", bossloot::Kind::None, 0, ""},
      {"WEAP_Blaster", bossloot::Kind::Item, 0, "WEAP_Blaster"},
      {"Color_Gold", bossloot::Kind::Item, 0, "Color_Gold"},
      {"150 coins", bossloot::Kind::Item, 0, "150 coins"},
  };
  for (const Case& c : cases) {
    const bossloot::Loot loot = bossloot::Parse(c.text);
    EXPECT_EQ(loot.kind, c.kind) << c.text;
    EXPECT_EQ(loot.coins, c.coins) << c.text;
    EXPECT_EQ(loot.item, c.item) << c.text;
  }
}

}  // namespace
}  // namespace ib
