// The shipped database holds every row the game relies on, in the forms the game reads.

#include <gtest/gtest.h>

#include <set>

#include "DbFixture.h"
#include "persistence/ItemNames.h"
#include "persistence/TextKeys.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

class ShippedDatabaseTest : public test::DbFixture {};

// Splits a prize list at its commas and trims spaces and tabs from each piece. Empty pieces are
// kept so that a stray comma shows up: "a, 150," gives "a", "150" and "", and an empty text gives
// one empty token.
std::vector<std::string> Tokens(const std::string& set) {
  std::vector<std::string> out;
  std::size_t at = 0;
  while (true) {
    std::size_t comma = set.find(',', at);
    std::string t = set.substr(at, comma == std::string::npos ? std::string::npos : comma - at);
    std::size_t b = t.find_first_not_of(" \t"), e = t.find_last_not_of(" \t");
    out.push_back(b == std::string::npos ? "" : t.substr(b, e - b + 1));
    if (comma == std::string::npos) break;
    at = comma + 1;
  }
  return out;
}

// Accepts digits only, with no sign and no leading zero: "150" passes, while "0", "05", "+5" and
// the empty token do not.
bool IsCoinAmount(const std::string& t) {
  if (t.empty() || t[0] < '1' || t[0] > '9') return false;
  for (char c : t) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

// The numbered places ({0}, {1}...) of a text.
std::multiset<std::string> Placeholders(const std::string& s) {
  // A multiset keeps repeats, so "{0} of {1}, {0}" yields {0} twice and {1} once.
  std::multiset<std::string> out;
  for (std::size_t at = s.find('{'); at != std::string::npos; at = s.find('{', at + 1)) {
    std::size_t end = at + 1;
    while (end < s.size() && s[end] >= '0' && s[end] <= '9') ++end;
    // At least one digit must stand between the braces, so "{}" and "{a}" are skipped, and so is a
    // brace that is never closed.
    if (end > at + 1 && end < s.size() && s[end] == '}') out.insert(s.substr(at, end - at + 1));
  }
  return out;
}

TEST_F(ShippedDatabaseTest, HoldsEveryRequiredRow) {
  DbManager* db = Start();
  EXPECT_EQ(db->startUpError(), "");
  SQLManager* sql = db->sqlManager();
  // The check takes its query function as an argument, so the same list of rows can be tested
  // against the shipped file here and against the working copy in the next test.
  EXPECT_EQ(DbManager::MissingRequiredRows([sql](const std::string& q) { return sql->QueryShipped(q); }), "");
  // It carries the version of the build it ships with, so a fresh start neither resets nor updates.
  EXPECT_FLOAT_EQ(db->GetSetting("DatabaseVersion"), DbManager::ApplicationVersionNumber());
}

// A required row missing from the working copy is the copy's fault: it is rebuilt from the
// shipped file, keeping the coins and the settings. Missing from the shipped file, it stops the
// start and every file stays as it was.
TEST_F(ShippedDatabaseTest, AMissingRowRebuildsTheCopyOrStopsTheStartWhenTheShippedFileLacksIt) {
  // The same wording for the lacking row is expected in the log line of a rebuild and in the error
  // of a stopped start.
  struct Case {
    const char* sql;
    const char* named;
  } cases[] = {
      {"DELETE FROM GameSettings WHERE idName = 'DatabaseVersion'", "GameSettings row 'DatabaseVersion'"},
      {"DELETE FROM RSettings WHERE name = 'Reward_Cancels_Interstitials'", "RSettings row 'Reward_Cancels_Interstitials'"},
      {"DELETE FROM Currency", "a Currency row"},
      {"DELETE FROM UserSettings", "a UserSettings row"},
      {"DELETE FROM CurrentState", "a CurrentState row"},
      {"DELETE FROM Prize", "a Prize row"},
      {"DELETE FROM ProgressionUnlock", "a ProgressionUnlock row"},
      {"DELETE FROM LocalizedText WHERE key = 'TAP_TO_START'", "LocalizedText row 'TAP_TO_START'"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sql);
    const std::string sql = c.sql;
    // A table that the case itself empties has nothing to carry over, so the shipped values, 0
    // coins and English, are expected for it instead.
    const bool coinsKept = sql != "DELETE FROM Currency", settingsKept = sql != "DELETE FROM UserSettings";
    PrepareWorkingCopy("UPDATE Currency SET amount = 77;"
                       "UPDATE UserSettings SET language = 'fr', sessionNumber = 4;" +
                       sql);
    // The capture has to begin before Start, because the rebuild is logged while the manager
    // starts.
    Log::StartCapture();
    DbManager* db = Start();
    EXPECT_EQ(db->startUpError(), "");
    EXPECT_TRUE(log.Has(std::string("SQL: the working copy cache.tmp lacks ") + c.named +
                            "; rebuilt it from the shipped database, carrying over ",
                        true));
    SQLManager* m = db->sqlManager();
    EXPECT_EQ(DbManager::MissingRequiredRows([m](const std::string& q) { return m->QueryValues(q); }), "");
    EXPECT_FALSE(log.Has("RESET DB"));
    EXPECT_EQ(Read("SELECT amount FROM Currency"), coinsKept ? "77" : "0");
    EXPECT_EQ(Read("SELECT language FROM UserSettings"), settingsKept ? "fr" : "English");
    if (settingsKept) {
      // The carried session number 4 plus the session this start counts.
      EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), "5");
    }
    // The first manager goes before the files are prepared again for the second half.
    engine->DestroyImmediate(db->node());

    PrepareWorkingCopy("UPDATE Currency SET amount = 77");
    // The same row is now deleted from the shipped file, so a rebuild could not bring it back.
    ChangeShipped(sql);
    // Taken after the last preparation and before Start, so an equal time afterwards shows that
    // the stopped start did not write to the working copy.
    const auto stamp = fs::last_write_time(WorkingCopy());
    Log::StartCapture();
    db = Start();
    EXPECT_EQ(db->startUpError(), std::string("the shipped database is incomplete: ") + c.named);
    // The start has to stop before it compares versions, as that step could reset or update the
    // copy.
    EXPECT_FALSE(db->versionUpdateChecked);
    EXPECT_EQ(Read("SELECT amount FROM Currency"), "77");
    EXPECT_EQ(fs::last_write_time(WorkingCopy()), stamp);
    engine->DestroyImmediate(db->node());
    // The loop shares one fixture, so the shipped file is restored here; otherwise the deletions
    // would add up and a later case would report an earlier case's row.
    fs::copy_file(BuiltDatabase(), shippedPath, fs::copy_options::overwrite_existing);
  }
}

TEST_F(ShippedDatabaseTest, RemoteSettingsHaveTheFormsTheirReadersExpect) {
  DbManager* db = Start();
  // Clears what the start logged, so the final check counts only warnings raised by the reads
  // below.
  Log::ResetCounts();
  for (const char* name : {"Allow_Ads", "Autorig_Enabled", "Reward_Cancels_Interstitials"}) {
    std::string v = db->GetRemoteSetting(name);
    EXPECT_TRUE(v == "Yes" || v == "No") << name << " = " << v;
  }
  for (const char* name : {"Interstitials_Min_Level", "Banner_Min_Level", "Time_Between_Interstitials",
                           "Interstitials_Frequency_levels", "Premade_Weapons_Start_Level"}) {
    // The -1 lies outside the accepted range, so a setting that falls back to it fails the check.
    EXPECT_GE(db->GetIntRemoteSetting(name, -1), 1) << name;
  }
  EXPECT_EQ(db->GetIntRemoteSetting("Premade_Weapons_Start_Level", 0), 6);
  EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
}

TEST_F(ShippedDatabaseTest, PrizeSetsNameOnlyShopItemsAndCoinAmounts) {
  DbManager* db = Start();
  const auto& sets = db->prizes();
  ASSERT_GE(sets.size(), 6u);
  for (const auto& p : sets) {
    for (const std::string* text : {&p.prizeContent, &p.prizeContentAfterLoop}) {
      auto tokens = Tokens(*text);
      EXPECT_GE(tokens.size(), 9u) << *text;  // one per chest
      for (const auto& t : tokens) {
        // The prefix decides which rule applies. A misspelt weapon or colour is reported as an
        // unknown item, while anything without a prefix, an empty token included, must be a coin
        // amount.
        if (items::IsWeaponName(t) || items::IsColorName(t)) {
          EXPECT_TRUE(items::IsKnownItem(t)) << "unknown item " << t;
        } else {
          EXPECT_TRUE(IsCoinAmount(t)) << "not a coin amount: '" << t << "'";
        }
      }
    }
    bool hasItem = false;
    for (const auto& t : Tokens(p.prizeContent)) hasItem = hasItem || items::IsKnownItem(t);
    EXPECT_TRUE(hasItem) << "a set without an item never needs its after-loop set: " << p.prizeContent;
  }
}

TEST_F(ShippedDatabaseTest, TheProgressionOffersDistinctShopWeapons) {
  DbManager* db = Start();
  const auto& order = db->progressionUnlocks();
  ASSERT_FALSE(order.empty());
  std::set<std::string> seen;
  for (const auto& row : order) {
    // Being a known item is not enough, as that would let a colour into the weapon progression.
    EXPECT_TRUE(items::IsWeaponName(row.itemName) && items::IsKnownItem(row.itemName)) << row.itemName;
    // The second value of insert is false when the name was already in the set, which is how a
    // repeated weapon is caught.
    EXPECT_TRUE(seen.insert(row.itemName).second) << "twice: " << row.itemName;
  }
}

TEST_F(ShippedDatabaseTest, EveryTextKeyHasATextInEveryLanguageWithTheSamePlaceholders) {
  DbManager* db = Start();
  const auto& texts = db->texts();
  std::set<std::string> keys;
  for (const auto& t : texts) keys.insert(t.key);
  std::set<std::string> expected(textkeys::kAll.begin(), textkeys::kAll.end());
  // Equality works both ways: a key the code lists but the database lacks fails, and so does a
  // database key that the code does not list.
  EXPECT_EQ(keys, expected);
  for (const auto& t : texts) {
    for (const char* code : LocalizedText::kLanguages) {
      const std::string* text = t.Column(code);
      ASSERT_TRUE(text);
      EXPECT_FALSE(text->empty()) << t.key << " has no " << code << " text";
      // Translations may put the placeholders in another order, but each must occur as often as in
      // the English text.
      EXPECT_EQ(Placeholders(*text), Placeholders(t.en)) << t.key << " in " << code << ": " << *text;
    }
  }
}

TEST(ItemNamesTest, EveryNameIsUniqueAndHasItsKindsPrefix) {
  // Weapons and colours share this set, so a name used in both lists is caught too.
  std::set<std::string> names;
  for (const char* w : items::kWeapons) {
    EXPECT_TRUE(items::IsWeaponName(w) && !items::IsColorName(w)) << w;
    EXPECT_TRUE(names.insert(w).second) << w;
  }
  for (const char* c : items::kColors) {
    EXPECT_TRUE(items::IsColorName(c) && !items::IsWeaponName(c)) << c;
    EXPECT_TRUE(names.insert(c).second) << c;
  }
  EXPECT_TRUE(names.count("Color_Black"));  // the colour that is always unlocked
  // The prefixes count in any letter case, as prize lists read them.
  EXPECT_TRUE(items::IsWeaponName("weap_x"));
  EXPECT_TRUE(items::IsColorName("cOlor_x"));
  // A text shorter than the prefix must be turned down, and a coin amount must not pass for a
  // colour.
  EXPECT_FALSE(items::IsWeaponName("WEA"));
  EXPECT_FALSE(items::IsColorName("150"));
}

}  // namespace
}  // namespace ib
