// Numeric and remote settings, filters, table replacement.

#include <gtest/gtest.h>

#include "DbFixture.h"

namespace ib {
namespace {

class DbSettingsTest : public test::DbFixture {};

TEST_F(DbSettingsTest, NumericSettingsAnswerBeforeOrAfterAndAreStoredAtOnce) {
  DbManager* db = Start();
  db->CreateIfDoesntExist("TutorialDone", 0.0f);
  db->CreateIfDoesntExist("TutorialDone", 5.0f);  // present already: unchanged
  EXPECT_FLOAT_EQ(db->GetSetting("TutorialDone"), 0.0f);
  EXPECT_FALSE(db->IsSettingTrue("TutorialDone"));
  EXPECT_FLOAT_EQ(db->SetSetting("TutorialDone", 1.0f), 0.0f);  // the value before
  EXPECT_TRUE(db->IsSettingTrue("TutorialDone"));
  EXPECT_FLOAT_EQ(db->IncrementSetting("TutorialDone", 2.5f), 3.5f);  // the value after
  // Read and ReadNumber open the file on a connection of their own, so they see what was stored
  // and not what the component holds in memory.
  EXPECT_DOUBLE_EQ(ReadNumber("SELECT value FROM GameSettings WHERE idName = 'TutorialDone'"), 3.5);
  EXPECT_EQ(Read("SELECT count(*) FROM GameSettings WHERE idName = 'TutorialDone'"), "1");

  // A name that is not there can be neither read nor written.
  EXPECT_FLOAT_EQ(db->GetSetting("Nope"), 0.0f);
  // The 0 returned for an unknown name looks just like a stored 0; only the log tells them apart.
  // The count below shows that the write did not add a row.
  EXPECT_FLOAT_EQ(db->SetSetting("Nope", 4.0f), 0.0f);
  EXPECT_TRUE(log.Has("There is no GameSettings row named Nope"));
  EXPECT_EQ(Read("SELECT count(*) FROM GameSettings WHERE idName = 'Nope'"), "0");
}

TEST_F(DbSettingsTest, NewSettingsAreReadOnceOnTheirFirstRefresh) {
  DbManager* db = Start();
  EXPECT_FLOAT_EQ(db->GetNewSetting("DatabaseVersion"), 0.0f);  // not refreshed yet
  db->RefreshNewSettings();
  EXPECT_FLOAT_EQ(db->GetNewSetting("DatabaseVersion"), 14.0f);
  // This moves the stored setting to 15 while the new settings keep the 14 from their first
  // refresh. A second real read of this table would show 15.
  db->SetSetting("DatabaseVersion", 15.0f);
  db->RefreshNewSettings();  // does nothing the second time
  EXPECT_FLOAT_EQ(db->GetNewSetting("DatabaseVersion"), 14.0f);
}

// The whole text must be one int. Spaces around it and a leading sign are accepted; a fraction, an
// empty text or a number too large for an int gives the caller's 6. For example, " 9 " gives 9,
// but "6.5" is not cut to 6.
TEST_F(DbSettingsTest, IntRemoteSettingsFallBackToTheCallersDefaultWithAWarning) {
  const std::string notInt = "(Quarn) Value Premade_Weapons_Start_Level is not an INT, check this out!";
  const std::string missing = "(Quarn) Cannot find Value Premade_Weapons_Start_Level on DB, check this out!";
  struct Case {
    const char* stored;  // null: no such row
    int expected;
    std::string warning;
  } cases[] = {
      {nullptr, 6, missing}, {"six", 6, notInt}, {"6.5", 6, notInt},       {"", 6, notInt},
      {"99999999999", 6, notInt}, {"8", 8, ""}, {" 9 ", 9, ""}, {"-2", -2, ""}, {"+4", 4, ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored ? c.stored : "(missing)");
    PrepareWorkingCopy(c.stored ? std::string("UPDATE RSettings SET value = '") + c.stored +
                                      "' WHERE name = 'Premade_Weapons_Start_Level'"
                                : std::string());
    DbManager* db = Start();
    if (!c.stored) {
      // A copy without the row is rebuilt at the start, so the row goes after it.
      ASSERT_TRUE(db->sqlManager()->Execute("DELETE FROM RSettings WHERE name = 'Premade_Weapons_Start_Level'"));
      // Loads the lists again, so that the component's memory loses the deleted row too.
      db->PreloadTables();
    }
    // Starts the capture and the counts afresh, because warnings from the start or an earlier case
    // would spoil the check for none.
    Log::StartCapture();
    Log::ResetCounts();
    EXPECT_EQ(db->GetIntRemoteSetting("Premade_Weapons_Start_Level", 6), c.expected);
    if (c.warning.empty()) {
      EXPECT_EQ(Log::Count(LogLevel::Warning), 0);
    } else {
      EXPECT_TRUE(log.Has(c.warning));
    }
    // The next case overwrites the working copy and starts its own component, so this one must be
    // gone first.
    engine->DestroyImmediate(db->node());
  }
}

TEST_F(DbSettingsTest, RemoteSettingsAreFoundByExactNameAndStoredWhenSet) {
  DbManager* db = Start();
  EXPECT_EQ(db->GetRemoteSetting("Allow_Ads"), "Yes");
  // A missing name reads as an empty text, so CheckRemoteSetting has to tell missing from empty
  // itself; comparing the texts alone would make Missing_Switch match "".
  EXPECT_EQ(db->GetRemoteSetting("allow_ads"), "");
  EXPECT_TRUE(log.Has("(Quarn) Cannot find Value allow_ads on DB, check this out!"));
  EXPECT_TRUE(db->CheckRemoteSetting("Autorig_Enabled", "Yes"));
  EXPECT_FALSE(db->CheckRemoteSetting("Autorig_Enabled", "yes"));
  EXPECT_FALSE(db->CheckRemoteSetting("Missing_Switch", ""));  // missing never matches
  EXPECT_TRUE(db->allowAds());

  db->SetRemoteSetting("Allow_Ads", "No");
  EXPECT_FALSE(db->allowAds());
  EXPECT_EQ(Read("SELECT value FROM RSettings WHERE name = 'Allow_Ads'"), "No");
  db->SetRemoteSetting("Not_A_Setting", "1");  // nothing to store
  // Setting an unknown name updates no row and inserts none, so the eight rows remain.
  EXPECT_EQ(Read("SELECT count(*) FROM RSettings"), "8");
}

TEST_F(DbSettingsTest, OverridingRemoteSettingsIsOneTransaction) {
  DbManager* db = Start();
  SQLManager* sql = db->sqlManager();
  const std::vector<std::string> names = {"Allow_Ads",
                                          "Interstitials_Min_Level",
                                          "Banner_Min_Level",
                                          "Time_Between_Interstitials",
                                          "Interstitials_Frequency_levels",
                                          "Autorig_Enabled",
                                          "Premade_Weapons_Start_Level"};
  const std::vector<std::string> values = {"No", "5", "7", "45", "2", "No", "9"};
  // The commit counter shows how the writes were grouped: seven names cost one commit here, and
  // seven when set singly below.
  long long before = sql->CommitCount();
  db->OverrideRemoteSettings(names, values);
  EXPECT_EQ(sql->CommitCount(), before + 1);
  EXPECT_FALSE(sql->InTransaction());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(Read("SELECT value FROM RSettings WHERE name = '" + names[i] + "'"), values[i]) << names[i];
  }
  // Getting 9 and not the default 6 shows that the values in memory changed along with the file.
  EXPECT_EQ(db->GetIntRemoteSetting("Premade_Weapons_Start_Level", 6), 9);

  // One at a time, each write is its own transaction.
  before = sql->CommitCount();
  for (const auto& n : names) db->SetRemoteSetting(n, "1");
  EXPECT_EQ(sql->CommitCount(), before + static_cast<long long>(names.size()));

  // Names and values are paired by position up to the shorter list. Allow_Ads takes "Yes", while
  // Banner_Min_Level has no partner and keeps the "1" from the loop above.
  db->OverrideRemoteSettings({"Allow_Ads", "Banner_Min_Level"}, {"Yes"});
  EXPECT_TRUE(log.Has("OverrideRemoteSettings got 2 names and 1 values; the extra ones are ignored"));
  EXPECT_EQ(Read("SELECT value FROM RSettings WHERE name = 'Allow_Ads'"), "Yes");
  EXPECT_EQ(Read("SELECT value FROM RSettings WHERE name = 'Banner_Min_Level'"), "1");
}

// HashWhere takes pairs of a column part with its operator and a value, and the pairs must all
// hold. GetTable then has two ways to give no rows: an empty list when nothing matches, and a null
// result when the filter is refused.
TEST_F(DbSettingsTest, FiltersBindTheirValuesAndCheckTheirColumns) {
  DbManager* db = Start();
  auto q = [&](const WhereClause& w) { return db->GetTable<GameSettings>(w); };
  auto hit = q(DbManagerBase::HashWhere("idName =", "DatabaseVersion", "value >", 5));
  ASSERT_TRUE(hit);
  ASSERT_EQ(hit->size(), 1u);
  EXPECT_FLOAT_EQ(hit->front().value, 14.0f);
  // The stored version is 14, so "value >" 5 finds the row and 20 does not. The filter is valid,
  // hence an empty list and not null.
  EXPECT_TRUE(q(DbManagerBase::HashWhere("idName =", "DatabaseVersion", "value >", 20))->empty());
  EXPECT_EQ(db->GetTable<RSettings>(DbManagerBase::HashWhere("name LIKE", "%level%"))->size(), 4u);  // LIKE ignores case

  // A value that tries to end the text and add a condition is only a value.
  WhereClause sneaky = DbManagerBase::HashWhere("idName =", "x' OR '1'='1");
  // The whole text is compared with idName and equals none. Pasted into the SQL, its OR '1'='1'
  // would have matched every row.
  EXPECT_TRUE(q(sneaky)->empty());

  // Column parts that are not a column of the table with an allowed operator are refused.
  Log::StartCapture();
  EXPECT_FALSE(q(DbManagerBase::HashWhere("1=1 OR idName =", "x")));
  EXPECT_TRUE(log.Has("Query Error: SELECT * FROM GameSettings WHERE 1=1 OR idName = 'x'", true));
  // Columns are checked against the table being read: name is good for RSettings above, but
  // GameSettings has no such column.
  EXPECT_FALSE(q(DbManagerBase::HashWhere("name =", "Allow_Ads")));
  EXPECT_TRUE(log.Has("(name is not a column of GameSettings)", true));
  EXPECT_FALSE(q(DbManagerBase::HashWhere("idName = 'a'; DELETE FROM GameSettings; --", "x")));
  // The one row is still there, so the DELETE inside the column part never ran.
  EXPECT_EQ(Read("SELECT count(*) FROM GameSettings"), "1");
}

// A replacement either puts the new rows in the table and in the kept list, or fails and leaves
// both as they were.
TEST_F(DbSettingsTest, ReplacingATableSwapsAllItsRowsOrNone) {
  DbManager* db = Start();
  ASSERT_EQ(db->prizes().size(), 6u);
  std::vector<Prize> sets(2);
  sets[0].prizeContent = "10, 20";
  sets[0].prizeContentAfterLoop = "30";
  sets[1].prizeContent = "Color_Red, 5";
  sets[1].prizeContentAfterLoop = "40";
  EXPECT_TRUE(db->ReplaceTable(sets));
  ASSERT_EQ(db->prizes().size(), 2u);  // the kept list follows the table
  EXPECT_EQ(db->prizes()[0].prizeContent, "10, 20");
  EXPECT_EQ(db->prizes()[1].prizeContent, "Color_Red, 5");
  EXPECT_EQ(Read("SELECT count(*) FROM Prize"), "2");

  // Two texts with one key break the table's rule: the old rows stay.
  std::vector<LocalizedText> texts(2);
  // The second insert must fail on the repeated key, when the first may already be in; the checks
  // below show that nothing of the attempt remains.
  texts[0].key = texts[1].key = "SAME";
  EXPECT_FALSE(db->ReplaceTable(texts));
  EXPECT_TRUE(log.Has("Could not replace the table LocalizedText"));
  EXPECT_EQ(Read("SELECT count(*) FROM LocalizedText WHERE key = 'TAP_TO_START'"), "1");
  // The texts in memory must survive the failure as well, or Localize would lose keys that the
  // file still has.
  EXPECT_EQ(db->Localize("TAP_TO_START"), "TAP TO START");
}

}  // namespace
}  // namespace ib
