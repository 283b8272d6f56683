// The kill checker's rules on hand-made states: a state the game can leave passes, and each
// mix a torn write would leave (half a win, half a purchase, a key without its mark...) is
// caught and named.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "killcheck/KillRules.h"

namespace ib::killcheck {
namespace {

using ::testing::IsEmpty;

// Shared by Rules() and the slot-beyond-the-layouts case, which asks for kLayouts + 1. Slot 14
// itself must stay legal, since a win on the last layout (index 13) leaves it there until the next
// load.
constexpr int kLayouts = 14;

// White and Pink carry the prices the coin arithmetic below depends on: Played() owns White for
// 150, and the purchase cases buy Pink for 200. Changing either price means reworking the coin
// amounts in those cases.
GameRules Rules() {
  GameRules r;
  r.layoutCount = kLayouts;
  r.prices = {{"Color_White", 150}, {"Color_Red", 0}, {"Color_Pink", 200}};
  return r;
}

// What four won levels leave: a colour bought, a chest room visited, a key taken.
SavedState Played() {
  // The baseline that the tables below change one step at a time, so it has to be sound by every
  // rule: a finding here would show up in nearly every case. Its values hang together: shown level
  // 5 goes with slot and count 4, and 408 coins granted less 150 for White leaves the 258 stored.
  // Pink has no lock entry, which counts as still locked.
  SavedState s;
  s.files = {{"prefs.db", "ok"}, {"cache.tmp", "ok"}};
  s.hasDatabase = true;
  s.currencyRows = s.currentStateRows = s.userSettingsRows = 1;
  // Six prize rows bound ChestIndex: 6, one past the last index, still passes and means the sets
  // are used up, while 7 is reported.
  s.prizeRows = 6;
  s.currency = 0;
  s.databaseVersion = 14.0;
  s.user = UserRow{"English", 1.0, 0.5, 3};
  s.coins = CoinBook{408, 150, 75, 120, 90, 0};
  // The key was taken in level 5, the level now shown, but the mark is 0. A pickup case therefore
  // has to raise only the count and the mark, and a caught level of 9 lies ahead of anything
  // reached.
  s.prefs = {{"Current Fake Level", 5},
             {"Current Level", 4},
             {"Real Level", 4},
             {"Coins", 258},
             {"InitialCurrencyAdded", 1},
             {"CurrentKeys", 1},
             {"CurrentKeyCatchedLevel", 5},
             {"CurrentKeyAlreadyCatched", 0},
             {"KeysAlreadyShown", 1},
             {"ChestIndex", 1},
             {"IsItemLockedColor_White", 0},
             {"BlockNotificationColor_White", 1},
             {"IsItemLockedColor_Purple", 0},
             {"IsItemLockedColor_Black", 0},
             {"LevelIndexPatchedV14.0", std::string("Yes")}};
  return s;
}

// Keeps one entry per finding, in the order found and with repeats, so a case listing "levels"
// twice expects two separate findings. Reordering the checks in the rules would break such
// comparisons.
std::vector<std::string> Groups(const std::vector<Finding>& found) {
  std::vector<std::string> groups;
  for (const Finding& f : found) groups.push_back(f.group);
  return groups;
}

using Change = std::function<void(SavedState&)>;
// One row of the tables below: the change is applied to a fresh Played() state, and the findings
// must then name exactly these groups.
struct Case {
  const char* name;
  Change change;
  std::vector<std::string> groups;  // the groups the findings name; empty: the state is sound
};

// Each LevelTriple holds the slot and then the running count. Winning adds one to both; when the
// slot runs past the last layout, the next load puts it at 1 and adds one more to the count. With
// 14 layouts, shown level 15 goes from {14, 14} to {1, 15}. Later passes skip layout 0 and so last
// 13 levels, which puts the second wrap at shown level 28, from {14, 28} to {1, 29}.
TEST(KillRules, TheLevelFlowRestsAtTheSlotAndCountItsWinsGive) {
  struct Row {
    int shown, layouts;
    LevelTriple rest, justWon;
  };
  const Row rows[] = {
      {1, 14, {0, 0}, {0, 0}},     // a fresh start
      {2, 14, {1, 1}, {1, 1}},
      {14, 14, {13, 13}, {13, 13}},  // the last layout of the first pass
      {15, 14, {1, 15}, {14, 14}},   // past the end: the next pass starts at the second layout
      {16, 14, {2, 16}, {2, 16}},
      {28, 14, {1, 29}, {14, 28}},   // the second wrap
      {3, 2, {1, 3}, {2, 2}},
      {4, 2, {1, 5}, {2, 4}},
      {3, 1, {1, 2}, {1, 2}},        // one layout plays again and again
  };
  // The shown level and layout count are enough to derive both pairs. Away from a wrap they are
  // equal; at a wrap they differ, and a kill may leave either one.
  for (const Row& r : rows) {
    LevelTriple rest, won;
    ASSERT_TRUE(RestingIndices(r.shown, r.layouts, rest));
    ASSERT_TRUE(JustWonIndices(r.shown, r.layouts, won));
    EXPECT_EQ(rest, r.rest) << "shown " << r.shown << " of " << r.layouts;
    EXPECT_EQ(won, r.justWon) << "shown " << r.shown << " of " << r.layouts;
  }
  // Shown levels count from 1, so zero and negative numbers have no resting place and the function
  // returns false.
  LevelTriple none;
  EXPECT_FALSE(RestingIndices(0, 14, none));
  EXPECT_FALSE(RestingIndices(-3, 14, none));
}

TEST(KillRules, OneCommittedStateHoldsNoMixAndNoValueOutOfRange) {
  // These rules look at a single state, with no earlier one to compare against, so they catch only
  // values that contradict each other or leave their range.
  const Case cases[] = {
      {"as played", [](SavedState&) {}, {}},
      {"a win not yet loaded past the last layout",
       [](SavedState& s) {
         // Slot and count of 14 are the just-won pair for shown level 15. The wrap belongs to the
         // next load, so a kill before it leaves a sound state.
         s.prefs["Current Fake Level"] = 15;
         s.prefs["Current Level"] = 14;
         s.prefs["Real Level"] = 14;
       },
       {}},
      {"the shown level advanced alone", [](SavedState& s) { s.prefs["Current Fake Level"] = 6; }, {"levels"}},
      {"the slot advanced alone", [](SavedState& s) { s.prefs["Current Level"] = 5; }, {"levels"}},
      {"the wrap moved the slot but not the count",
       [](SavedState& s) {
         // Slot 1 comes from the wrapped pair {1, 15} and count 14 from the just-won pair {14,
         // 14}. Each number is possible alone, but no single write leaves them together.
         s.prefs["Current Fake Level"] = 15;
         s.prefs["Current Level"] = 1;
         s.prefs["Real Level"] = 14;
       },
       {"levels"}},
      {"the slot beyond the layouts",
       [](SavedState& s) { s.prefs["Current Level"] = kLayouts + 1; },
       {"levels", "levels"}},
      {"the level indices hold a text", [](SavedState& s) { s.prefs["Real Level"] = std::string("4"); },
       {"levels", "levels"}},
      {"bought but still locked", [](SavedState& s) { s.prefs["IsItemLockedColor_White"] = 1; }, {"unlocks"}},
      {"a lock that is neither 0 nor 1", [](SavedState& s) { s.prefs["IsItemLockedColor_Purple"] = 7; }, {"unlocks"}},
      {"negative keys", [](SavedState& s) { s.prefs["CurrentKeys"] = -1; }, {"keys"}},
      {"more keys than chests", [](SavedState& s) { s.prefs["CurrentKeys"] = 10; }, {"keys"}},
      {"a key taken in no level",
       [](SavedState& s) {
         s.prefs["CurrentKeyAlreadyCatched"] = 1;
         s.prefs.erase("CurrentKeyCatchedLevel");
       },
       {"keys"}},
      {"a key taken in a level not reached", [](SavedState& s) { s.prefs["CurrentKeyCatchedLevel"] = 9; }, {"keys"}},
      {"a prize set past the table", [](SavedState& s) { s.prefs["ChestIndex"] = 7; }, {"chest room"}},
      {"the last prize set closed", [](SavedState& s) { s.prefs["ChestIndex"] = 6; }, {}},
      {"negative coins", [](SavedState& s) { s.prefs["Coins"] = -5; }, {"coins"}},
      {"item progress past full", [](SavedState& s) { s.prefs["GetItOrLooseIt_CurrentCompletion"] = 120; },
       {"item progress"}},
      {"a damaged working copy", [](SavedState& s) { s.files["cache.tmp"] = "Page 3 is never used"; }, {"files"}},
      {"no preference store", [](SavedState& s) { s.files.erase("prefs.db"); }, {"files"}},
      {"no working copy", [](SavedState& s) { s.hasDatabase = false; }, {"database"}},
      {"no settings row",
       [](SavedState& s) {
         // The row count and the parsed row are cleared together, as an empty table would read,
         // and the case expects one finding for it.
         s.userSettingsRows = 0;
         s.user.reset();
       },
       {"database"}},
      {"a version that wipes the progress", [](SavedState& s) { s.databaseVersion = 12.0; }, {"database"}},
      {"no database version", [](SavedState& s) { s.databaseVersion.reset(); }, {"database"}},
      {"no currency row", [](SavedState& s) { s.currencyRows = 0; }, {"database"}},
      {"a volume past full", [](SavedState& s) { s.user->musicVolume = 1.5; }, {"settings"}},
      {"an analytics line cut in two", [](SavedState& s) { s.coins.tornLines = 1; }, {"analytics"}},
  };
  for (const Case& c : cases) {
    SavedState s = Played();
    c.change(s);
    // The whole list is compared, so an extra finding fails a case just as a missing one does.
    EXPECT_EQ(Groups(CheckCommitted(s, Rules())), c.groups) << c.name;
  }
}

TEST(KillRules, ValuesWrittenTogetherChangeTogetherAcrossTheKill) {
  // Here the state before the kill is compared with the one after it, which finds changes that
  // look sound in a single state. The key cases depend on the amount: one more key needs the
  // pickup mark, three more pass as a video's reward, and one fewer needs coins or an item gained
  // in return.
  const Case cases[] = {
      {"nothing happened", [](SavedState&) {}, {}},
      {"a whole win",
       [](SavedState& s) {
         s.prefs["Current Fake Level"] = 6;
         s.prefs["Current Level"] = 5;
         s.prefs["Real Level"] = 5;
       },
       {}},
      {"the shown level went back", [](SavedState& s) { s.prefs["Current Fake Level"] = 4; }, {"levels"}},
      {"two wins in an instant",
       [](SavedState& s) {
         // Shown level 7 with slot and count 6 is a sound state by itself. Only the step from 5 to
         // 7 gives it away, as at most one win fits across a kill.
         s.prefs["Current Fake Level"] = 7;
         s.prefs["Current Level"] = 6;
         s.prefs["Real Level"] = 6;
       },
       {"levels"}},
      {"a whole key pickup",
       [](SavedState& s) {
         s.prefs["CurrentKeys"] = 2;
         s.prefs["CurrentKeyAlreadyCatched"] = 1;
       },
       {}},
      {"the key marked taken, the count kept", [](SavedState& s) { s.prefs["CurrentKeyAlreadyCatched"] = 1; },
       {"keys"}},
      {"one more key, no mark", [](SavedState& s) { s.prefs["CurrentKeys"] = 2; }, {"keys"}},
      {"three keys from a video", [](SavedState& s) { s.prefs["CurrentKeys"] = 4; }, {}},
      {"a key spent on coins",
       [](SavedState& s) {
         // The key buys 50 coins: 258 becomes 308, and the log's granted sum rises by the same 50.
         s.prefs["CurrentKeys"] = 0;
         s.prefs["Coins"] = 308;
         s.coins.granted += 50;
         s.coins.lastGrant = 50;
       },
       {}},
      {"a key spent on coins whose log line came first",
       [](SavedState& s) {
         // The coins rise by 75, from 258 to 333, while the coin book stays as it was. That 75 is
         // already among the numbers of Played()'s book, as the grant was logged before the
         // earlier state was read.
         s.prefs["CurrentKeys"] = 0;
         s.prefs["Coins"] = 333;
       },
       {}},
      {"a key spent on a colour",
       [](SavedState& s) {
         // Writing 0 for Pink unlocks it, and the key pays for it, so the coins stay at 258.
         s.prefs["CurrentKeys"] = 0;
         s.prefs["IsItemLockedColor_Pink"] = 0;
       },
       {}},
      {"a key spent on nothing", [](SavedState& s) { s.prefs["CurrentKeys"] = 0; }, {"chest room"}},
      {"the next prize set", [](SavedState& s) { s.prefs["ChestIndex"] = 2; }, {}},
      {"two prize sets skipped", [](SavedState& s) { s.prefs["ChestIndex"] = 3; }, {"chest room"}},
      {"an unlock undone", [](SavedState& s) { s.prefs["IsItemLockedColor_Purple"] = 1; }, {"unlocks"}},
      {"the starting grant forgotten", [](SavedState& s) { s.prefs.erase("InitialCurrencyAdded"); }, {"marks"}},
      {"the database coins moved", [](SavedState& s) { s.currency = 40; }, {"database"}},
      {"one session more", [](SavedState& s) { s.user->sessionNumber = 4; }, {}},
      {"a session count gone back", [](SavedState& s) { s.user->sessionNumber = 1; }, {"settings"}},
      {"the language lost", [](SavedState& s) { s.user->language = "Spanish"; }, {"settings"}},
  };
  for (const Case& c : cases) {
    SavedState after = Played();
    c.change(after);
    EXPECT_EQ(Groups(CheckKill(Played(), after, Rules())), c.groups) << c.name;
  }
}

TEST(KillRules, TheCoinsAgreeWithTheGrantsAndThePurchasesUpToOneWrite) {
  // The offset is the stored coins minus what the grants and the prices of unlocked items leave.
  // It must be 0 here, because the cases below hand CheckCoins 0 as the offset known before the
  // kill.
  ASSERT_EQ(CoinOffset(Played(), Rules()), 0) << "258 = 408 granted - the white colour's 150";
  // The offset may move by a small gain whose log line was lost, but not by a loss. One coin more
  // passes; 221 coins is 37 short and 1258 is 1000 over, and both are reported.
  const Case cases[] = {
      {"nothing happened", [](SavedState&) {}, {}},
      {"a whole purchase",
       [](SavedState& s) {
         // All parts of the purchase agree: 258 - 200 = 58 coins, and 408 - 150 - 200 = 58
         // expected once Pink counts as unlocked.
         s.prefs["Coins"] = 58;
         s.prefs["IsItemLockedColor_Pink"] = 0;
         s.prefs["BlockNotificationColor_Pink"] = 1;
         s.coins.spent += 200;
       },
       {}},
      {"the price taken, the item still locked",
       [](SavedState& s) {
         // With Pink still locked, the expected sum stays at 258 against 58 stored, an offset of
         // -200. The expected sum follows the unlocked items, so the logged spending does not
         // excuse it.
         s.prefs["Coins"] = 58;
         s.coins.spent += 200;
       },
       {"coins"}},
      {"the item given, the price not taken",
       [](SavedState& s) {
         // The reverse half: Pink now lowers the expected sum to 58 while 258 coins are stored, an
         // offset of +200.
         s.prefs["IsItemLockedColor_Pink"] = 0;
         s.prefs["BlockNotificationColor_Pink"] = 1;
       },
       {"coins"}},
      {"a grant logged but not stored",
       [](SavedState& s) {
         // The log expects 468 - 150 = 318 coins but 258 are stored. A missing log line is
         // tolerated, a logged grant without its coins is not.
         s.coins.granted += 60;
         s.coins.lastGrant = 60;
       },
       {"coins"}},
      {"a coin picked up, its log line cut off", [](SavedState& s) { s.prefs["Coins"] = 259; }, {}},
      {"coins lost", [](SavedState& s) { s.prefs["Coins"] = 221; }, {"coins"}},
      {"more coins than any grant gives", [](SavedState& s) { s.prefs["Coins"] = 1258; }, {"coins"}},
  };
  for (const Case& c : cases) {
    SavedState after = Played();
    c.change(after);
    EXPECT_EQ(Groups(CheckCoins(0, Played(), after, Rules())), c.groups) << c.name;
  }
  // A drift the previous kill left stays accounted for.
  SavedState drifted = Played();
  // The stored 259 is one above the expected 258, so 1 is passed as the earlier offset. With the
  // same state on both sides nothing new has drifted.
  drifted.prefs["Coins"] = 259;
  EXPECT_THAT(CheckCoins(1, drifted, drifted, Rules()), IsEmpty());
}

TEST(KillRules, TheRestartedGameHoldsWhatWasCommitted) {
  // The change is made to the preferences the restarted game reads, starting from a copy of the
  // committed ones; errors is the number the start reported. An emptied store yields three unlock
  // findings, one each for White, Purple and Black.
  struct Row {
    const char* name;
    std::function<void(Prefs&)> seen;
    int errors;
    std::vector<std::string> groups;
  };
  const Row rows[] = {
      {"the same", [](Prefs&) {}, 0, {}},
      {"an error at start", [](Prefs&) {}, 2, {"start"}},
      {"a store started afresh", [](Prefs& p) { p = {}; }, 0,
       {"levels", "levels", "coins", "keys", "chest room", "unlocks", "unlocks", "unlocks"}},
      {"coins the start lost", [](Prefs& p) { p["Coins"] = 108; }, 0, {"coins"}},
      {"a key the start lost", [](Prefs& p) { p["CurrentKeys"] = 0; }, 0, {"keys"}},
      {"an unlock the start lost", [](Prefs& p) { p["IsItemLockedColor_Purple"] = 1; }, 0, {"unlocks"}},
      {"the palette's own colour unlocked again", [](Prefs& p) { p["IsItemLockedColor_Black"] = 0; }, 0, {}},
      {"a level lost", [](Prefs& p) { p["Current Fake Level"] = 4; }, 0, {"levels"}},
  };
  for (const Row& r : rows) {
    Prefs seen = Played().prefs;
    r.seen(seen);
    EXPECT_EQ(Groups(CheckRestart(Played(), seen, r.errors, Rules())), r.groups) << r.name;
  }

  // A first start stores what a fresh folder reads by default: nothing changed.
  SavedState fresh;
  // These equal what the rules assume for absent keys, so writing them over an empty store is no
  // change. A shown level of 2 differs from the default 1 and is reported.
  const Prefs defaults = {{"Current Fake Level", 1}, {"Current Level", 0}, {"Real Level", 0}, {"CurrentKeys", 0},
                          {"ChestIndex", 0}};
  EXPECT_THAT(CheckRestart(fresh, defaults, 0, Rules()), IsEmpty());
  EXPECT_EQ(Groups(CheckRestart(fresh, {{"Current Fake Level", 2}}, 0, Rules())), std::vector<std::string>{"levels"});

  // Committed just after the win past the last layout: the start wraps the slot.
  SavedState won = Played();
  won.prefs["Current Fake Level"] = 15;
  won.prefs["Current Level"] = 14;
  won.prefs["Real Level"] = 14;
  Prefs wrapped = won.prefs;
  // Slot 1 and count 15 are the resting pair for shown level 15, so the start may replace the
  // committed {14, 14} with them. Moving the slot while the count stays at 14 is refused below.
  wrapped["Current Level"] = 1;
  wrapped["Real Level"] = 15;
  EXPECT_THAT(CheckRestart(won, wrapped, 0, Rules()), IsEmpty());
  wrapped["Real Level"] = 14;
  EXPECT_EQ(Groups(CheckRestart(won, wrapped, 0, Rules())), std::vector<std::string>{"levels"});
}

TEST(KillRules, ASavedStateReadsBackAsItWasWritten) {
  // The second state leaves out the optional user row and currency, so absent values must survive
  // the round trip too. The states are compared through their JSON.
  SavedState s = Played();
  s.user.reset();
  s.currency.reset();
  for (const SavedState& original : {Played(), s}) {
    SavedState back;
    std::string error;
    ASSERT_TRUE(FromJson(ToJson(original), back, error)) << error;
    EXPECT_EQ(ToJson(back), ToJson(original));
  }
  SavedState back;
  std::string error;
  // An object with preferences alone is refused with a message, rather than read as a state whose
  // other parts are empty.
  EXPECT_FALSE(FromJson(nlohmann::json::parse(R"({"prefs": {}})"), back, error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
}  // namespace ib::killcheck
