// Reading a data folder as the kill test does: the values come back as stored, and a damaged
// SQLite file, a torn analytics line or a missing working copy show in what is read.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <SQLiteCpp/SQLiteCpp.h>

#include <fstream>

#include "TestEngine.h"
#include "killcheck/KillRules.h"
#include "killcheck/StateReader.h"

namespace ib::killcheck {
namespace {

using ::testing::HasSubstr;
using ::testing::IsEmpty;

// Creates the store at a path that must not hold a prefs table yet. The value column has no
// declared type, so SQLite keeps integers and text as they were given. The five fixed rows make a
// sound level state; rows adds filler to make the file larger.
void WritePrefs(const std::string& path, int rows) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)");
  db.exec("INSERT INTO prefs VALUES ('Coins', 258), ('Current Fake Level', 5), ('Current Level', 4), ('Real Level', 4),"
          " ('LevelIndexPatchedV14.0', 'Yes')");
  // One transaction spares a disk sync for each filler row. Without the commit below, its
  // destructor would roll the rows back.
  SQLite::Transaction together(db);
  SQLite::Statement fill(db, "INSERT INTO prefs VALUES (?, ?)");
  for (int i = 0; i < rows; ++i) {
    // SQLite refuses new bindings on a statement that has been stepped and not reset.
    fill.reset();
    // The index keeps the primary keys distinct, and the 40 extra characters add bulk: 400 rows
    // hold over 20 KB of key text, well past a single page.
    fill.bind(1, "SeenVideos_Item" + std::to_string(i) + std::string(40, 'x'));
    fill.bind(2, i);
    fill.exec();
  }
  together.commit();
}

// Builds the working copy with values chosen to tell rows and columns apart. Currency has two
// rows, 12 and 99, so reading the wrong one shows, and the two volumes differ.
void WriteCopy(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec(
      "CREATE TABLE Currency (id INTEGER PRIMARY KEY, code TEXT, amount INTEGER);"
      "INSERT INTO Currency (code, amount) VALUES ('QC', 12), ('XX', 99);"
      "CREATE TABLE CurrentState (id INTEGER PRIMARY KEY, currentLevel INTEGER);"
      "INSERT INTO CurrentState (currentLevel) VALUES (0);"
      "CREATE TABLE GameSettings (id INTEGER PRIMARY KEY, idName TEXT, value REAL);"
      "INSERT INTO GameSettings (idName, value) VALUES ('DatabaseVersion', 14);"
      "CREATE TABLE UserSettings (id INTEGER PRIMARY KEY, language TEXT, musicVolume REAL, fxVolume REAL,"
      " sessionNumber INTEGER);"
      "INSERT INTO UserSettings (language, musicVolume, fxVolume, sessionNumber) VALUES ('English', 1, 0.25, 7);"
      "CREATE TABLE Prize (id INTEGER PRIMARY KEY, prizeContent TEXT, prizeContentAfterLoop TEXT);"
      "INSERT INTO Prize (prizeContent, prizeContentAfterLoop) VALUES ('10', '20'), ('30', '40');");
}

// The temporary stream closes at the end of the statement, so the text is on file before a reader
// opens it. An existing file is replaced, and its folder must already exist.
void Write(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

// The log's grants of 1, 60 and 1 add up to 62. The last grant is 1 by file order and the largest
// is 60, so the two cannot be confused. The line count of 5 includes the spending and the level
// start.
TEST(StateReader, ReadsEveryValueTheGameStored) {
  test::TempDir dir;
  WritePrefs(dir.File("prefs.db"), 0);
  WriteCopy(dir.File("cache.tmp"));
  Write(dir.File("analytics.jsonl"),
        R"({"name":"CoinsGranted:Pickup","op":"CustomEvent","value":1.0})" "\n"
        R"({"name":"Level_001_r0","op":"LevelStarted","t":1.4})" "\n"
        R"({"name":"CoinsGranted:Claim","op":"CustomEvent","value":60.0})" "\n"
        R"({"name":"CoinsSpent","op":"CustomEvent","value":40.0})" "\n"
        R"({"name":"CoinsGranted:Pickup","op":"CustomEvent","value":1.0})" "\n");
  Write(dir.File("notes.txt"), "not a database");

  SavedState s;
  std::string error;
  ASSERT_TRUE(ReadFolder(dir.path(), s, error)) << error;
  // Comparing the whole map also shows that notes.txt and the analytics log are not listed as
  // stores.
  EXPECT_EQ(s.files, (std::map<std::string, std::string>{{"cache.tmp", "ok"}, {"prefs.db", "ok"}}));
  EXPECT_EQ(IntOf(s.prefs, "Coins", 0), 258);
  EXPECT_EQ(Shown(s.prefs, "LevelIndexPatchedV14.0"), "\"Yes\"");
  ASSERT_TRUE(s.hasDatabase);
  EXPECT_EQ(s.currency, 12) << "the first row holds the player's coins";
  EXPECT_EQ(s.databaseVersion, 14.0);
  EXPECT_EQ(s.prizeRows, 2);
  ASSERT_TRUE(s.user);
  EXPECT_EQ(s.user->sessionNumber, 7);
  EXPECT_EQ(s.user->fxVolume, 0.25);
  EXPECT_EQ(s.coins.granted, 62);
  EXPECT_EQ(s.coins.spent, 40);
  EXPECT_EQ(s.coins.lastGrant, 1);
  EXPECT_EQ(s.coins.largestGrant, 60);
  EXPECT_EQ(s.coins.lines, 5);
  EXPECT_EQ(s.coins.tornLines, 0);
}

TEST(StateReader, ADamagedStoreFailsItsIntegrityCheck) {
  test::TempDir dir;
  WritePrefs(dir.File("prefs.db"), 400);  // several pages, so one can be spoilt
  WriteCopy(dir.File("cache.tmp"));
  {
    // Opening for both reading and writing keeps the rest of the file; output alone would truncate
    // it. The block closes the stream, so the damage is written out before the folder is read.
    std::fstream f(dir.File("prefs.db"), std::ios::in | std::ios::out | std::ios::binary);
    f.seekp(4096);  // the second page's header and cell pointers
    const std::string junk(200, '\x5a');
    f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
  }
  SavedState s;
  std::string error;
  // The result is left unchecked because a damaged store may or may not make the read fail. What
  // matters is that the file is listed with something other than "ok".
  ReadFolder(dir.path(), s, error);
  ASSERT_TRUE(s.files.count("prefs.db")) << error;
  EXPECT_NE(s.files["prefs.db"], "ok");
  GameRules rules;
  rules.layoutCount = 14;
  std::vector<std::string> found;
  for (const Finding& f : CheckCommitted(s, rules)) found.push_back(f.group + ": " + f.what);
  // The damage can cost preference values too and bring further findings, so this looks for the
  // one message and not for an exact list.
  EXPECT_THAT(found, testing::Contains(HasSubstr("prefs.db fails its integrity check")));
}

TEST(StateReader, ATornAnalyticsLineAndAMissingCopyShow) {
  test::TempDir dir;
  WritePrefs(dir.File("prefs.db"), 0);
  // A line cut by a kill, and the next run's line written on after it.
  Write(dir.File("analytics.jsonl"),
        R"({"name":"CoinsGranted:Claim","op":"CustomEvent","value":60.0})" "\n"
        R"({"name":"CoinsGranted:Pickup","op":"Cu{"name":"CoinsGranted:Pickup","op":"CustomEvent","value":1.0})" "\n"
        R"({"name":"CoinsGranted:Pic)");
  SavedState s;
  std::string error;
  // Reading succeeds here: a missing working copy and torn lines are reported through the state,
  // not as read errors.
  ASSERT_TRUE(ReadFolder(dir.path(), s, error)) << error;
  EXPECT_FALSE(s.hasDatabase);
  // The pickup glued onto the cut line is not counted, so its 1 coin is missing from the sum. That
  // line and the unfinished last one make the two torn lines.
  EXPECT_EQ(s.coins.granted, 60);
  EXPECT_EQ(s.coins.tornLines, 2);
  GameRules rules;
  rules.layoutCount = 14;
  std::vector<std::string> groups;
  for (const Finding& f : CheckCommitted(s, rules)) groups.push_back(f.group);
  // Two torn lines give one analytics finding. The 258 stored coins against 60 granted raise
  // nothing here, since comparing coins with the log is left to CheckCoins.
  EXPECT_EQ(groups, (std::vector<std::string>{"database", "analytics"}));
}

TEST(StateReader, ReadsTheLayoutsAndTheShopPricesOfTheContent) {
  test::TempDir dir;
  // The folders come first because an output stream does not create them, and Write would leave no
  // file without reporting it.
  std::filesystem::create_directories(dir.File("levels"));
  std::filesystem::create_directories(dir.File("scenes"));
  Write(dir.File("levels/levels.json"), R"({"levels": ["A", "B", "C"]})");
  Write(dir.File("scenes/game.json"), R"({"children": [
      {"components": [{"type": "ColorButton", "itemName": "Color_White", "unlockMethod": "MONEY", "price": 150}]},
      {"components": [{"type": "ColorButton", "itemName": "Color_Purple", "unlockMethod": "CHEST", "price": 0}]},
      {"children": [{"components": [{"type": "WeaponButton", "itemName": "WEAP_Axe", "unlockMethod": "MONEY",
                                     "price": 900}]}]}]})");
  GameRules rules;
  std::string error;
  ASSERT_TRUE(ReadRules(dir.path(), rules, error)) << error;
  EXPECT_EQ(rules.layoutCount, 3);
  // The axe sits one level deeper than the colours, so nested children are searched too. Purple, a
  // chest item priced 0, gets no entry.
  EXPECT_EQ(rules.prices, (std::map<std::string, int>{{"Color_White", 150}, {"WEAP_Axe", 900}}));

  // The scene file stays valid, so the failure can come only from the empty level list.
  Write(dir.File("levels/levels.json"), R"({"levels": []})");
  EXPECT_FALSE(ReadRules(dir.path(), rules, error));
  EXPECT_THAT(error, HasSubstr("no list of levels"));
}

TEST(StateReader, TheShippedContentNamesItsPricedItems) {
  GameRules rules;
  std::string error;
  // The shipped content is held to loose bounds, so levels and prices can be retuned without
  // touching this test.
  ASSERT_TRUE(ReadRules(INKBRAWL_SOURCE_DIR "/content", rules, error)) << error;
  EXPECT_GT(rules.layoutCount, 1);
  EXPECT_THAT(rules.prices, testing::Contains(testing::Pair("Color_White", testing::Gt(0))));
}

}  // namespace
}  // namespace ib::killcheck
