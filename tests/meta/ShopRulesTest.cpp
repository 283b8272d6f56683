// The shop's unlock rules: which items are locked, what a locked item's label reads, when the
// new-item badge shows, which colours stay out of the palette and what a press does.

#include <gtest/gtest.h>

#include "meta/ShopRules.h"

namespace ib::shop {
namespace {

// The underscore belongs to the prefix in the last two keys, while the first three join prefix and
// name without one.
TEST(ShopRules, ItemKeysAreThePrefixFollowedDirectlyByTheName) {
  EXPECT_EQ(LockedKey("Color_Red"), "IsItemLockedColor_Red");
  EXPECT_EQ(RecentlyUnlockedKey("WEAP_Axe"), "RecentlyUnlockedWEAP_Axe");
  EXPECT_EQ(BlockNotificationKey("WEAP_Axe"), "BlockNotificationWEAP_Axe");
  EXPECT_EQ(SeenVideosKey("WEAP_Axe"), "SeenVideos_WEAP_Axe");
  EXPECT_EQ(PassedItemKey("WEAP_Axe"), "PassedItem_WEAP_Axe");
}

// A stored 1 means locked and 0 unlocked. A MONEY item with price 0 ignores the stored value, so
// even 1 leaves it open; a price of 0 does not free the other kinds.
TEST(ShopRules, AFreeCoinItemIsNeverLockedAndEveryOtherFollowsItsKey) {
  struct Case {
    Unlock_Type kind;
    int price, stored;
    bool locked;
  } cases[] = {
      {Unlock_Type::MONEY, 0, 1, false},  {Unlock_Type::MONEY, 150, 1, true},   {Unlock_Type::MONEY, 150, 0, false},
      {Unlock_Type::VIDEO, 0, 1, true},   {Unlock_Type::CHEST, 0, 1, true},     {Unlock_Type::CHEST, 0, 0, false},
      {Unlock_Type::BOSS, 0, 1, true},    {Unlock_Type::PROGRESSION, 0, 0, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.kind)) + " price " + std::to_string(c.price));
    EXPECT_EQ(IsLocked(c.kind, c.price, c.stored), c.locked);
  }
  EXPECT_TRUE(ComesFromMeta(Unlock_Type::BOSS) && ComesFromMeta(Unlock_Type::PROGRESSION) && ComesFromMeta(Unlock_Type::CHEST));
  EXPECT_FALSE(ComesFromMeta(Unlock_Type::MONEY) || ComesFromMeta(Unlock_Type::VIDEO));
}

// The arguments are the videos needed and those already seen: 3 needed and 1 seen leaves 2.
// "Free!" is for an item that needs a single video.
TEST(ShopRules, AVideoLabelSaysFreeForOneVideoElseTheVideosLeft) {
  EXPECT_EQ(VideoLabel(1, 0), "Free!");
  EXPECT_EQ(VideoLabel(3, 0), "3 left");
  EXPECT_EQ(VideoLabel(3, 1), "2 left");
}

TEST(ShopRules, TheBadgeGreetsOnlyAnItemWonElsewhereAndOnlyOnce) {
  // The badge needs four things at once: no block, a stored key, the value 0 (unlocked) and the
  // recent mark 1. The first row meets them all, the next three each break one, and the last has
  // no stored key.
  struct Case {
    const char* name;
    bool block, present;
    int stored, recent;
    bool shows;
  } cases[] = {
      {"won in a chest", false, true, 0, 1, true},
      {"already greeted", false, true, 0, 0, false},
      {"bought in the shop", true, true, 0, 1, false},
      {"still locked", false, true, 1, 1, false},
      {"never stored (a free item)", false, false, 1, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ShowsNewBadge(c.block, c.present, c.stored, c.recent), c.shows);
  }
}

// For a locked VIDEO colour the third argument decides: true shows it, false hides it. A locked
// CHEST colour stays hidden even with true, and a locked MONEY colour shows even with false.
TEST(ShopRules, LockedColoursThatCannotBeHadStayOutOfThePalette) {
  EXPECT_TRUE(HiddenFromPalette(true, Unlock_Type::CHEST, true));
  EXPECT_TRUE(HiddenFromPalette(true, Unlock_Type::BOSS, false));
  EXPECT_TRUE(HiddenFromPalette(true, Unlock_Type::VIDEO, false));
  EXPECT_FALSE(HiddenFromPalette(true, Unlock_Type::VIDEO, true));
  EXPECT_FALSE(HiddenFromPalette(true, Unlock_Type::MONEY, false));
  EXPECT_FALSE(HiddenFromPalette(false, Unlock_Type::CHEST, false)) << "a won colour shows";
}

TEST(ShopRules, APressUsesBuysAsksForAVideoOrDoesNothing) {
  using A = PressAction;
  // Being unlocked is decided first: the unlocked colour priced 150 is selected with a balance of
  // 0. For a locked colour the balance may equal the price, so 150 buys and 149 does not. A locked
  // weapon is never bought, even with 999 coins against a price of 100.
  struct Case {
    const char* name;
    bool weapon, locked;
    Unlock_Type kind;
    int videos, price, balance;
    A action;
  } cases[] = {
      {"unlocked weapon", true, false, Unlock_Type::CHEST, 0, 0, 0, A::Select},
      {"unlocked colour", false, false, Unlock_Type::MONEY, 0, 150, 0, A::Select},
      {"video weapon", true, true, Unlock_Type::VIDEO, 3, 0, 0, A::RequestVideo},
      {"meta weapon", true, true, Unlock_Type::PROGRESSION, 0, 0, 999, A::Nothing},
      {"weapon with a price", true, true, Unlock_Type::MONEY, 0, 100, 999, A::Nothing},
      {"video colour", false, true, Unlock_Type::VIDEO, 1, 0, 0, A::RequestVideo},
      {"colour affordable", false, true, Unlock_Type::MONEY, 0, 150, 150, A::Buy},
      {"colour too dear", false, true, Unlock_Type::MONEY, 0, 150, 149, A::LackOfMoney},
      {"meta colour", false, true, Unlock_Type::BOSS, 0, 0, 999, A::Nothing},
  };
  // The case name goes into the trace, so a failure tells which row broke.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(DecidePress(c.weapon, c.locked, c.kind, c.videos, c.price, c.balance), c.action);
  }
}

}  // namespace
}  // namespace ib::shop
