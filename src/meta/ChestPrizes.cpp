/*
 * Turns the text of a prize set into exactly nine payable prizes and answers the room's questions
 * about keys and offers. ReadPrizeSet splits the text with SplitTokens, reads each token with
 * ReadToken and fills failures and gaps with fallback coins. The shop is reached only through the
 * callbacks passed in, and no state is kept between calls.
 */
#include "meta/ChestPrizes.h"

#include <algorithm>
#include <cctype>
#include <charconv>

namespace ib::chest {

namespace {

// Text of spaces alone gives an empty string, as a runs up to b. The casts matter because isspace
// is undefined for negative char values.
std::string Trim(const std::string& s) {
  std::size_t a = 0, b = s.size();
  while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
  while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
  return s.substr(a, b - a);
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

std::vector<std::string> SplitTokens(const std::string& set) {
  std::vector<std::string> out;
  // Without this a blank set would yield one empty token instead of none. Empty tokens inside a
  // set are kept: "10,,20" gives three, the middle one empty.
  if (Trim(set).empty()) return out;
  std::size_t start = 0;
  while (true) {
    const std::size_t comma = set.find(',', start);
    out.push_back(Trim(set.substr(start, comma == std::string::npos ? std::string::npos : comma - start)));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return out;
}

bool ReadToken(const std::string& raw, const std::function<bool(const std::string&)>& isShopItem, ChestPrize& prize,
               std::string& fault) {
  const std::string token = Trim(raw);
  const std::string upper = Upper(token);
  const bool weapon = upper.rfind("WEA", 0) == 0;
  const bool color = upper.rfind("COL", 0) == 0;
  if (weapon || color) {
    if (!isShopItem || !isShopItem(token)) {
      fault = "no shop item is named \"" + token + "\"";
      return false;
    }
    prize = {weapon ? PrizeType::SKIN : PrizeType::COLOR, token, 0};
    return true;
  }
  int coins = 0;
  const char* end = token.data() + token.size();
  auto [ptr, ec] = std::from_chars(token.data(), end, coins);
  // The whole token must be a number: "50" passes, while "50x" stops before the end, "-5" is not
  // positive, and "+5" or a number too large for int is refused by from_chars.
  if (token.empty() || ec != std::errc() || ptr != end || coins <= 0) {
    fault = "\"" + token + "\" is neither a weapon, a colour nor a coin amount";
    return false;
  }
  prize = {PrizeType::MONEY, "", coins};
  return true;
}

std::vector<ChestPrize> ReadPrizeSet(const std::string& set, const std::function<bool(const std::string&)>& isShopItem,
                                     int fallbackCoins, std::vector<std::string>& faults) {
  const std::vector<std::string> tokens = SplitTokens(set);
  std::vector<ChestPrize> out;
  for (std::size_t i = 0; i < tokens.size() && out.size() < static_cast<std::size_t>(kChests); ++i) {
    ChestPrize p;
    std::string fault;
    if (!ReadToken(tokens[i], isShopItem, p, fault)) {
      faults.push_back("prize " + std::to_string(i + 1) + ": " + fault);
      p = {PrizeType::MONEY, "", fallbackCoins};
    }
    out.push_back(p);
  }
  // A shortage is one fault however many chests it touches: seven tokens give one fault and two
  // fallback prizes.
  if (out.size() < static_cast<std::size_t>(kChests)) {
    faults.push_back("the set holds " + std::to_string(tokens.size()) + " prizes for " + std::to_string(kChests) +
                     " chests");
    out.resize(kChests, ChestPrize{PrizeType::MONEY, "", fallbackCoins});
  }
  return out;
}

bool HoldsLockedItem(const std::string& set, const std::function<bool(const std::string&)>& isLocked) {
  for (const std::string& t : SplitTokens(set)) {
    const std::string upper = Upper(t);
    if ((upper.find("WEAP") != std::string::npos || upper.find("COL") != std::string::npos) && isLocked(t)) {
      return true;
    }
  }
  return false;
}

int TeaserIndex(const std::vector<ChestPrize>& prizes) {
  int best = -1;
  for (std::size_t i = 0; i < prizes.size(); ++i) {
    if (prizes[i].type != PrizeType::MONEY) return static_cast<int>(i);
    // The strict comparison keeps the first of equals: 50, 200, 200 gives index 1.
    if (best < 0 || prizes[i].coins > prizes[static_cast<std::size_t>(best)].coins) best = static_cast<int>(i);
  }
  return best;
}

int KeysInRoom(int storedKeys) { return std::clamp(storedKeys, 0, kKeysPerVisit); }
// Five stored keys split into three for the room and two carried; a negative count gives zero for
// both.
int KeysCarried(int storedKeys) { return std::max(0, storedKeys - kKeysPerVisit); }

// Starting with one key and taking each video, the offer comes after chests 1 and 4. After chest 7
// only two chests remain, too few for three keys, so OffersContinue takes over.
bool OffersMoreKeys(int keysLeft, int openedChests) { return keysLeft <= 0 && openedChests <= kChests - 3; }
bool OffersContinue(int keysLeft, int openedChests) { return keysLeft <= 0 && openedChests >= kChests - 2; }

}  // namespace ib::chest
