#pragma once
// The chest room's prize sets as plain functions: reading a set's tokens into the nine prizes
// of a visit, the teaser, which set a visit uses, and the room's key arithmetic.
//
// A token is trimmed; it is a weapon when it begins with WEA, a colour when it begins with COL
// (any letter case), else a coin amount in decimal. A token that cannot be paid (an item name
// the shop does not have, text that is no amount, a set with fewer than nine tokens) is named
// once in the faults, and that chest pays fallback coins instead: a key never buys nothing.
//
// Keys: the room plays with at most three keys (the key row has three); keys beyond three
// wait, stored, for the next visit.

#include <functional>
#include <string>
#include <vector>

#include "flow/GameTypes.h"

namespace ib::chest {

inline constexpr int kChests = 9;
inline constexpr int kKeysPerVisit = 3;

struct ChestPrize {
  PrizeType type = PrizeType::MONEY;
  std::string item;  // the item name of a weapon or a colour
  int coins = 0;     // the amount of a coin prize
};

// The tokens of a set, trimmed, split at commas.
std::vector<std::string> SplitTokens(const std::string& set);

// One token as a prize; false with the reason in fault when it cannot be paid.
bool ReadToken(const std::string& token, const std::function<bool(const std::string&)>& isShopItem,
               ChestPrize& prize, std::string& fault);

// The nine prizes of a visit, in opening order; every fault is added to faults once and its
// chest pays fallbackCoins. Tokens beyond the ninth are not played.
std::vector<ChestPrize> ReadPrizeSet(const std::string& set, const std::function<bool(const std::string&)>& isShopItem,
                                     int fallbackCoins, std::vector<std::string>& faults);

// True when a token of the set names an item (its upper case holds WEAP or COL) still locked.
bool HoldsLockedItem(const std::string& set, const std::function<bool(const std::string&)>& isLocked);

// The teaser: the index of the first item prize, else of the largest coin prize (the first of
// equals); -1 for no prizes.
int TeaserIndex(const std::vector<ChestPrize>& prizes);

// The keys a visit starts with out of those stored, and those that wait for the next visit.
int KeysInRoom(int storedKeys);
int KeysCarried(int storedKeys);

// With no key left: the video for three more keys is offered while chests remain for them
// (up to the sixth opened), and "Continue" from the seventh opened on.
bool OffersMoreKeys(int keysLeft, int openedChests);
bool OffersContinue(int keysLeft, int openedChests);

}  // namespace ib::chest
