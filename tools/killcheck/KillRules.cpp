#include "killcheck/KillRules.h"

#include <algorithm>
#include <set>

namespace ib::killcheck {

namespace {

constexpr const char* kShown = "Current Fake Level";
constexpr const char* kSlot = "Current Level";
constexpr const char* kReal = "Real Level";
constexpr const char* kCoins = "Coins";
constexpr const char* kInitialAdded = "InitialCurrencyAdded";
constexpr const char* kKeys = "CurrentKeys";
constexpr const char* kKeyLevel = "CurrentKeyCatchedLevel";
constexpr const char* kKeyTaken = "CurrentKeyAlreadyCatched";
constexpr const char* kKeysShown = "KeysAlreadyShown";
constexpr const char* kChestIndex = "ChestIndex";
constexpr const char* kProgressFill = "GetItOrLooseIt_CurrentCompletion";
constexpr const char* kProgressItem = "GetItOrLooseIt_CurrentItem";
const std::string kLocked = "IsItemLocked";
const std::string kRecent = "RecentlyUnlocked";
const std::string kBlocked = "BlockNotification";
// Unlocked by the palette itself at every start.
const std::string kStartColour = "Color_Black";

// The highest shown level the rules follow (a test folder never gets near it).
constexpr int kFurthestShown = 1000000;
// A chest room visit holds nine chests; more keys than that are never held.
constexpr int kMostKeys = 9;

std::string Text(long long v) { return std::to_string(v); }

bool Has(const Prefs& p, const std::string& key) { return p.count(key) > 0; }

bool StartsWith(const std::string& s, const std::string& prefix) { return s.compare(0, prefix.size(), prefix) == 0; }

// The items the stored keys name, from every per-item key.
std::set<std::string> ItemsNamed(const Prefs& p) {
  std::set<std::string> items;
  for (const auto& [key, value] : p) {
    for (const std::string* prefix : {&kLocked, &kRecent, &kBlocked}) {
      if (StartsWith(key, *prefix) && key.size() > prefix->size()) items.insert(key.substr(prefix->size()));
    }
  }
  return items;
}

bool Unlocked(const Prefs& p, const std::string& item) { return IntOf(p, kLocked + item, 1) == 0; }

// Bought in the shop: the shop alone marks an item it unlocked as never to be announced.
bool ShopBought(const Prefs& p, const std::string& item) {
  return Unlocked(p, item) && IntOf(p, kBlocked + item, 0) == 1;
}

// The coins the stored purchases cost.
long long SpentOnPurchases(const Prefs& p, const GameRules& rules) {
  long long spent = 0;
  for (const auto& [item, price] : rules.prices) {
    if (ShopBought(p, item)) spent += price;
  }
  return spent;
}

// Items bought between the two reads, with their prices.
std::map<std::string, int> BoughtBetween(const Prefs& before, const Prefs& after, const GameRules& rules) {
  std::map<std::string, int> bought;
  for (const auto& [item, price] : rules.prices) {
    if (!ShopBought(before, item) && ShopBought(after, item)) bought[item] = price;
  }
  return bought;
}

std::string LevelText(const Prefs& p) {
  return "shown " + Shown(p, kShown) + ", slot " + Shown(p, kSlot) + ", count " + Shown(p, kReal);
}

// The level flow, played win by win: the stored slot and count, and the slot in play.
struct Flow {
  long long slot = 0, real = 0, playing = 0;
  void Load(int n) {
    playing = slot % n;
    // Later passes start at the second layout: the first one introduces the game.
    if (n > 1 && playing == 0 && real / n >= 1) {
      slot = 1;
      ++real;
      playing = 1;
    }
  }
  void Win() {
    slot = playing + 1;
    ++real;
  }
};

bool Play(int shownLevel, int layoutCount, bool loadLast, LevelTriple& out) {
  if (shownLevel < 1 || shownLevel > kFurthestShown || layoutCount < 1) return false;
  Flow f;
  for (int shown = 1; shown < shownLevel; ++shown) {
    f.Load(layoutCount);
    f.Win();
  }
  if (loadLast) f.Load(layoutCount);
  out = {static_cast<int>(f.slot), static_cast<int>(f.real)};
  return true;
}

void Range(std::vector<Finding>& out, const Prefs& p, const std::string& group, const std::string& key, int lo, int hi) {
  auto it = p.find(key);
  if (it == p.end()) return;
  const int* v = std::get_if<int>(&it->second);
  if (!v) {
    out.push_back({group, key + " holds a text, " + Shown(p, key)});
  } else if (*v < lo || *v > hi) {
    out.push_back({group, key + " = " + Text(*v) + " lies outside " + Text(lo) + ".." + Text(hi)});
  }
}

bool KeyTaken(const Prefs& p) {
  return IntOf(p, kKeyTaken, 0) == 1 && IntOf(p, kKeyLevel, -1) == IntOf(p, kShown, 1);
}

}  // namespace

bool RestingIndices(int shownLevel, int layoutCount, LevelTriple& out) {
  return Play(shownLevel, layoutCount, true, out);
}

bool JustWonIndices(int shownLevel, int layoutCount, LevelTriple& out) {
  if (shownLevel == 1) return Play(1, layoutCount, true, out);
  return Play(shownLevel, layoutCount, false, out);
}

std::vector<Finding> CheckCommitted(const SavedState& s, const GameRules& rules) {
  std::vector<Finding> out;
  for (const auto& [file, check] : s.files) {
    if (check != "ok") out.push_back({"files", file + " fails its integrity check: " + check});
  }
  if (!s.files.count("prefs.db")) out.push_back({"files", "prefs.db is missing"});

  if (!s.hasDatabase) {
    out.push_back({"database", "the working copy cache.tmp is missing or unreadable"});
  } else {
    if (s.currencyRows < 1) out.push_back({"database", "the Currency table has no row"});
    if (s.currentStateRows < 1) out.push_back({"database", "the CurrentState table has no row"});
    if (s.userSettingsRows < 1 || !s.user) out.push_back({"database", "the UserSettings table has no row"});
    if (!s.databaseVersion) {
      out.push_back({"database", "the DatabaseVersion setting is missing"});
    } else if (*s.databaseVersion < rules.minDatabaseVersion) {
      out.push_back({"database", "DatabaseVersion " + std::to_string(*s.databaseVersion) +
                                     " is below the reset version: the next start wipes the progress"});
    }
    if (s.currency && *s.currency < 0) out.push_back({"database", "the stored currency is negative: " + Text(*s.currency)});
    if (s.user) {
      const UserRow& u = *s.user;
      if (u.musicVolume < 0 || u.musicVolume > 1 || u.fxVolume < 0 || u.fxVolume > 1) {
        out.push_back({"settings", "a volume lies outside 0..1: music " + std::to_string(u.musicVolume) + ", effects " +
                                       std::to_string(u.fxVolume)});
      }
      if (u.sessionNumber < 0) out.push_back({"settings", "sessionNumber is negative: " + Text(u.sessionNumber)});
      if (u.language.empty()) out.push_back({"settings", "the language is empty"});
    }
  }
  if (s.coins.tornLines > 0) {
    out.push_back({"analytics", Text(s.coins.tornLines) + " line(s) of analytics.jsonl are not whole events"});
  }

  const Prefs& p = s.prefs;
  Range(out, p, "levels", kShown, 1, kFurthestShown);
  Range(out, p, "levels", kSlot, 0, rules.layoutCount);
  Range(out, p, "levels", kReal, 0, kFurthestShown * 2);
  LevelTriple rest, won;
  const int shown = IntOf(p, kShown, 1);
  const LevelTriple stored{IntOf(p, kSlot, 0), IntOf(p, kReal, 0)};
  if (RestingIndices(shown, rules.layoutCount, rest) && JustWonIndices(shown, rules.layoutCount, won) &&
      stored != rest && stored != won) {
    out.push_back({"levels", "the level indices disagree (" + LevelText(p) + "): shown level " + Text(shown) +
                                 " rests at slot " + Text(rest.slot) + ", count " + Text(rest.real) +
                                 (won == rest ? "" : " (slot " + Text(won.slot) + ", count " + Text(won.real) +
                                                         " just after its win)")});
  }

  Range(out, p, "coins", kCoins, 0, 1 << 30);
  Range(out, p, "coins", kInitialAdded, 0, 1);
  Range(out, p, "keys", kKeys, 0, kMostKeys);
  Range(out, p, "keys", kKeyTaken, 0, 1);
  Range(out, p, "keys", kKeysShown, 0, 1);
  Range(out, p, "keys", kKeyLevel, 1, kFurthestShown);
  if (IntOf(p, kKeyTaken, 0) == 1 && !Has(p, kKeyLevel)) {
    out.push_back({"keys", "a key is marked taken but the level it was taken in is missing"});
  }
  if (Has(p, kKeyLevel) && IntOf(p, kKeyLevel, 0) > shown) {
    out.push_back({"keys", "the key was taken in level " + Shown(p, kKeyLevel) + ", beyond the shown level " + Text(shown)});
  }
  if (s.hasDatabase) Range(out, p, "chest room", kChestIndex, 0, std::max(s.prizeRows, 0));
  Range(out, p, "item progress", kProgressFill, 0, 100);
  Range(out, p, "item progress", kProgressItem, 0, kFurthestShown);

  for (const std::string& item : ItemsNamed(p)) {
    Range(out, p, "unlocks", kLocked + item, 0, 1);
    Range(out, p, "unlocks", kRecent + item, 0, 1);
    Range(out, p, "unlocks", kBlocked + item, 0, 1);
    // The shop writes the unlock and the mark in one batch.
    if (IntOf(p, kBlocked + item, 0) == 1 && !Unlocked(p, item)) {
      out.push_back({"unlocks", item + " is marked as bought (" + kBlocked + item + " = 1) but still locked (" +
                                    kLocked + item + " = " + Shown(p, kLocked + item) + ")"});
    }
  }
  return out;
}

std::vector<Finding> CheckKill(const SavedState& before, const SavedState& after, const GameRules& rules) {
  std::vector<Finding> out;
  const Prefs& b = before.prefs;
  const Prefs& a = after.prefs;
  auto changed = [&](const std::string& key) { return Shown(b, key) + " -> " + Shown(a, key); };

  // The level indices: one win at most lies between the two reads, and never a step back.
  const int shownBefore = IntOf(b, kShown, 1), shownAfter = IntOf(a, kShown, 1);
  if (shownAfter < shownBefore || shownAfter > shownBefore + 1) {
    out.push_back({"levels", "the shown level went " + changed(kShown)});
  }
  if (IntOf(a, kReal, 0) < IntOf(b, kReal, 0)) out.push_back({"levels", "the running count went " + changed(kReal)});

  // Unlocks and once-only marks never go back.
  for (const std::string& item : ItemsNamed(b)) {
    if (Unlocked(b, item) && !Unlocked(a, item)) {
      out.push_back({"unlocks", item + " was unlocked and is locked again (" + changed(kLocked + item) + ")"});
    }
  }
  for (const char* mark : {kInitialAdded, kKeysShown}) {
    if (IntOf(b, mark, 0) == 1 && IntOf(a, mark, 0) != 1) out.push_back({"marks", std::string(mark) + " went " + changed(mark)});
  }

  // A key taken in this level: the count and the taken mark are one write.
  const int keysBefore = IntOf(b, kKeys, 0), keysAfter = IntOf(a, kKeys, 0);
  const bool sameLevel = shownBefore == shownAfter;
  const bool taken = sameLevel && !KeyTaken(b) && KeyTaken(a);
  if (taken && keysAfter != keysBefore + 1) {
    out.push_back({"keys", "the level's key is marked taken but the keys went " + changed(kKeys)});
  }
  if (!taken && keysAfter == keysBefore + 1) {
    out.push_back({"keys", "one more key (" + changed(kKeys) + ") but the level's key is not marked taken (" +
                               changed(kKeyTaken) + ", level " + changed(kKeyLevel) + ")"});
  }
  // A chest key spent: what it bought (coins or an item) is in the same write.
  if (keysAfter < keysBefore) {
    // The grant's log line goes out inside the batch, so the read before the kill may have seen
    // the line and not yet the stored coins.
    const bool coinsGranted =
        after.coins.granted > before.coins.granted || IntOf(a, kCoins, 0) > IntOf(b, kCoins, 0);
    bool itemGranted = false;
    for (const std::string& item : ItemsNamed(a)) {
      if (!Unlocked(b, item) && Unlocked(a, item) && !ShopBought(a, item)) itemGranted = true;
    }
    if (!coinsGranted && !itemGranted) {
      out.push_back({"chest room", "keys were spent (" + changed(kKeys) + ") but no prize was granted"});
    }
  }

  // The chest room moves to the next prize set once per visit, wrapping to the first.
  const int chestBefore = IntOf(b, kChestIndex, 0), chestAfter = IntOf(a, kChestIndex, 0);
  if (chestAfter != chestBefore && chestAfter != chestBefore + 1 && chestAfter != 0 && chestAfter != 1) {
    out.push_back({"chest room", "the prize set index went " + changed(kChestIndex)});
  }

  // The database: the coin amount is the player's and only an update carries it, unchanged.
  if (before.currency && after.currency && *before.currency != *after.currency) {
    out.push_back({"database", "the stored currency went " + Text(*before.currency) + " -> " + Text(*after.currency)});
  }
  if (before.user && after.user) {
    const UserRow &u = *before.user, &v = *after.user;
    if (v.sessionNumber < u.sessionNumber) {
      out.push_back({"settings", "sessionNumber went " + Text(u.sessionNumber) + " -> " + Text(v.sessionNumber)});
    }
    if (v.language != u.language) out.push_back({"settings", "the language went " + u.language + " -> " + v.language});
    if (v.musicVolume != u.musicVolume || v.fxVolume != u.fxVolume) {
      out.push_back({"settings", "the volumes changed though nobody touched them"});
    }
  }
  (void)rules;
  return out;
}

long long CoinOffset(const SavedState& s, const GameRules& rules) {
  return static_cast<long long>(IntOf(s.prefs, kCoins, 0)) - (s.coins.granted - SpentOnPurchases(s.prefs, rules));
}

std::vector<Finding> CheckCoins(long long offsetBefore, const SavedState& before, const SavedState& after,
                                const GameRules& rules) {
  std::vector<Finding> out;
  const long long drift = CoinOffset(after, rules) - offsetBefore;
  if (drift == 0) return out;
  const std::string coins = "coins " + Shown(before.prefs, kCoins) + " -> " + Shown(after.prefs, kCoins);
  for (const auto& [item, price] : BoughtBetween(before.prefs, after.prefs, rules)) {
    if (drift == price) {
      out.push_back({"coins", item + " was bought but its " + Text(price) + " coins were not taken (" + coins + ")"});
      return out;
    }
  }
  for (const auto& [item, price] : rules.prices) {
    if (drift == -price && !ShopBought(after.prefs, item)) {
      out.push_back({"coins", Text(price) + " coins are missing, the price of " + item +
                                  ", which is not unlocked: a purchase taken in half? (" + coins + ")"});
      return out;
    }
  }
  // A grant is told only once it is stored, so the log never runs ahead of the balance.
  if (after.coins.lastGrant > 0 && drift == -after.coins.lastGrant) {
    out.push_back({"coins", "the last grant of " + Text(after.coins.lastGrant) +
                                " coins is in the analytics log but not in the balance (" + coins + ")"});
    return out;
  }
  // A grant stored, its log line cut off by the kill: the line goes out once the commit is done,
  // and the commit's sync to the disk takes a while.
  if (drift > 0 && drift <= std::max(after.coins.largestGrant, 1)) return out;
  out.push_back({"coins", "the balance is " + Text(drift) + " off what the granted coins and the purchases give (" +
                              coins + ")"});
  return out;
}

std::vector<Finding> CheckRestart(const SavedState& committed, const Prefs& seen, int errorLines,
                                  const GameRules& rules) {
  std::vector<Finding> out;
  if (errorLines > 0) out.push_back({"start", "the restarted game logged " + Text(errorLines) + " error line(s)"});
  const Prefs& c = committed.prefs;
  // A start may store a value the game reads by default: that is no change.
  auto differs = [&](const std::string& group, const std::string& key, int defaultValue = 0) {
    if (Shown(c, key) != Shown(seen, key) && IntOf(c, key, defaultValue) != IntOf(seen, key, defaultValue)) {
      out.push_back({group, "the restarted game holds " + key + " = " + Shown(seen, key) + ", committed " + Shown(c, key)});
    }
  };
  differs("levels", kShown, 1);
  // A start after a win loads the next level, which may wrap the slot: that is where it rests.
  LevelTriple rest;
  const LevelTriple stored{IntOf(c, kSlot, 0), IntOf(c, kReal, 0)};
  const LevelTriple held{IntOf(seen, kSlot, 0), IntOf(seen, kReal, 0)};
  if (held != stored &&
      !(RestingIndices(IntOf(c, kShown, 1), rules.layoutCount, rest) && held == rest)) {
    out.push_back({"levels", "the restarted game holds " + LevelText(seen) + ", committed " + LevelText(c)});
  }
  // The starting grant may be paid by this very start.
  if (IntOf(c, kInitialAdded, 0) == 1) differs("coins", kCoins);
  differs("keys", kKeys);
  differs("chest room", kChestIndex);
  differs("item progress", kProgressItem);
  differs("item progress", kProgressFill);
  for (const std::string& item : ItemsNamed(c)) {
    if (item == kStartColour) continue;
    differs("unlocks", kLocked + item, 1);
    differs("unlocks", kBlocked + item);
  }
  return out;
}

}  // namespace ib::killcheck
