// The chest room's prize sets: tokens read into nine prizes, faults paid as coins and named
// once, which set a visit plays, the teaser, and the room's key arithmetic.

#include <gtest/gtest.h>

#include <set>

#include "meta/ChestPrizes.h"

namespace ib::chest {
namespace {

// The lookup handed to ReadPrizeSet to tell real items from misspelt ones. It matches case, which
// is why Color_red fails while Color_Red passes.
bool ShopItem(const std::string& name) {
  static const std::set<std::string> items = {"WEAP_Axe", "Color_Red", "Color_Blue"};
  return items.count(name) > 0;
}

TEST(ChestPrizes, TokensAreTrimmedAndReadAsWeaponsColoursOrCoins) {
  std::vector<std::string> faults;
  // The fallback of 50 differs from the 75 and 100 checked below, so a token wrongly replaced by
  // it would be noticed.
  const auto prizes = ReadPrizeSet(" WEAP_Axe ,Color_Red, 75,  100 ,5,6,7,8,9", ShopItem, 50, faults);
  EXPECT_TRUE(faults.empty());
  ASSERT_EQ(prizes.size(), 9u);
  EXPECT_EQ(prizes[0].type, PrizeType::SKIN);
  EXPECT_EQ(prizes[0].item, "WEAP_Axe");
  EXPECT_EQ(prizes[1].type, PrizeType::COLOR);
  EXPECT_EQ(prizes[1].item, "Color_Red");
  EXPECT_EQ(prizes[2].type, PrizeType::MONEY);
  EXPECT_EQ(prizes[2].coins, 75);
  EXPECT_EQ(prizes[3].coins, 100);
}

// Faults and fallback chests are counted apart: four tokens leave chests 4 to 8 unfilled, which is
// one fault but five fallback payments. In the mixed set each bad token is its own fault, as 3x,
// -5 and 0 are not positive whole amounts. Chest numbers start at 0.
TEST(ChestPrizes, APrizeThatCannotBePaidIsNamedOnceAndPaysCoinsInstead) {
  struct Case {
    const char* name;
    std::string set;
    std::size_t faults;
    std::vector<int> fallbackAt;  // chests paying the fallback coins
  } cases[] = {
      {"fewer than nine", "Color_Red, 10, 20, 30", 1, {4, 5, 6, 7, 8}},
      {"an item the shop does not have", "WEAP_Laser, 10, 20, 30, 40, 50, 60, 70, 80", 1, {0}},
      {"a colour misspelt", "Color_red, 10, 20, 30, 40, 50, 60, 70, 80", 1, {0}},
      {"neither item nor amount", "10, Sword, 20, 3x, -5, 0, 60, 70, 80", 4, {1, 3, 4, 5}},
      {"an empty token", "10,, 20, 30, 40, 50, 60, 70, 80", 1, {1}},
      {"an empty set", "", 1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> faults;
    // No set above contains 33, so finding it in a chest proves the fallback was paid.
    const auto prizes = ReadPrizeSet(c.set, ShopItem, 33, faults);
    ASSERT_EQ(prizes.size(), 9u) << "every chest pays something";
    EXPECT_EQ(faults.size(), c.faults);
    for (int i : c.fallbackAt) {
      EXPECT_EQ(prizes[static_cast<std::size_t>(i)].type, PrizeType::MONEY) << i;
      EXPECT_EQ(prizes[static_cast<std::size_t>(i)].coins, 33) << i;
    }
  }
}

TEST(ChestPrizes, TokensBeyondTheNinthAreNotPlayed) {
  std::vector<std::string> faults;
  // The tenth token is a valid item, yet it is dropped without a fault.
  const auto prizes = ReadPrizeSet("1,2,3,4,5,6,7,8,9,WEAP_Axe", ShopItem, 50, faults);
  EXPECT_EQ(prizes.size(), 9u);
  EXPECT_TRUE(faults.empty());
}

TEST(ChestPrizes, ASetIsPlayedWhileOneOfItsItemsIsLocked) {
  const std::set<std::string> locked = {"Color_Blue"};
  // The test passes the lock state in as a function, so a set's items are judged by the locks at
  // the time of asking. Coin amounts have no lock and cannot keep a set in play.
  auto isLocked = [&](const std::string& n) { return locked.count(n) > 0; };
  EXPECT_TRUE(HoldsLockedItem("10, Color_Blue , 20", isLocked)) << "the token is trimmed before its key is read";
  EXPECT_FALSE(HoldsLockedItem("10, Color_Red, WEAP_Axe", isLocked));
  EXPECT_FALSE(HoldsLockedItem("10, 20", isLocked));
}

TEST(ChestPrizes, TheTeaserIsTheFirstItemElseTheLargestCoins) {
  std::vector<std::string> f;
  // Color_Red at index 1 beats both the 500 coins and the later weapon. With coins alone, the
  // first of two equal amounts wins, so 300 at index 1 is chosen over index 3. No prizes at all
  // gives -1.
  EXPECT_EQ(TeaserIndex(ReadPrizeSet("10, Color_Red, 500, WEAP_Axe, 1,1,1,1,1", ShopItem, 50, f)), 1)
      << "a colour first wins over a weapon later";
  EXPECT_EQ(TeaserIndex(ReadPrizeSet("10, 300, 50, 300, 1,1,1,1,1", ShopItem, 50, f)), 1);
  EXPECT_EQ(TeaserIndex({}), -1);
}

// The room takes at most three keys and the rest are carried: 7 stored keys split into 3 and 4. A
// negative count is treated as none, so both parts are 0.
TEST(ChestPrizes, TheRoomPlaysWithThreeKeysAndTheRestWait) {
  struct Case {
    int stored, inRoom, carried;
  } cases[] = {{0, 0, 0}, {2, 2, 0}, {3, 3, 0}, {4, 3, 1}, {7, 3, 4}, {-1, 0, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    EXPECT_EQ(KeysInRoom(c.stored), c.inRoom);
    EXPECT_EQ(KeysCarried(c.stored), c.carried);
    EXPECT_EQ(KeysInRoom(c.stored) + KeysCarried(c.stored), std::max(c.stored, 0)) << "no key is lost";
  }
}

// With no keys left, six opened chests still bring the video and seven bring the continue button.
// While a key remains neither is offered, even with seven chests open.
TEST(ChestPrizes, OutOfKeysTheVideoIsOfferedUpToTheSixthChestAndContinueFromTheSeventh) {
  struct Case {
    int keys, opened;
    bool more, cont;
  } cases[] = {{0, 3, true, false}, {0, 6, true, false}, {0, 7, false, true},
               {0, 9, false, true}, {1, 5, false, false}, {2, 7, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys) + " keys, " + std::to_string(c.opened) + " opened");
    EXPECT_EQ(OffersMoreKeys(c.keys, c.opened), c.more);
    EXPECT_EQ(OffersContinue(c.keys, c.opened), c.cont);
  }
}

}  // namespace
}  // namespace ib::chest
