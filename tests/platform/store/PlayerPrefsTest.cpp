#include "platform/store/PlayerPrefs.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <sstream>

#include "ChildProcess.h"
#include "TestEngine.h"
#include "platform/core/Log.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

std::string PlayerPrefsTest_ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class PlayerPrefsTest : public ::testing::Test {
 protected:
  PlayerPrefsTest() {
    Log::SetQuiet(true);
    PlayerPrefs::Close();
  }
  ~PlayerPrefsTest() override { PlayerPrefs::Close(); }

  void Reopen() {
    PlayerPrefs::Close();
    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  }
  std::vector<std::string> Aside() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir.path())) {
      std::string n = e.path().filename().string();
      if (n.rfind("prefs.db.corrupt-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }
  static std::string ReadAll(const std::string& path) { return PlayerPrefsTest_ReadAll(path); }

  test::TempDir dir;
  LogCapture log;
};

TEST_F(PlayerPrefsTest, AbsentKeysAnswerTheDefaultOfTheCallSite) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  // The chest room and the key panel read the same key with different defaults.
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentKeys", 3), 3);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentKeys", 0), 0);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentKeys"), 0);
  EXPECT_EQ(PlayerPrefs::GetString("PassedItem_WEAP_Axe", "Nope"), "Nope");
  EXPECT_EQ(PlayerPrefs::GetString("SavedMonster"), "");
  EXPECT_FALSE(PlayerPrefs::HasKey("CurrentKeys"));

  PlayerPrefs::SetInt("CurrentKeys", 2);
  EXPECT_EQ(PlayerPrefs::GetInt("CurrentKeys", 3), 2);
  EXPECT_TRUE(PlayerPrefs::HasKey("CurrentKeys"));
}

TEST_F(PlayerPrefsTest, KeysAreExactTextsAndItemKeysJoinWithoutSeparator) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  const std::string item = "WEAP_Sword";
  PlayerPrefs::SetInt("IsItemLocked" + item, 0);
  PlayerPrefs::SetInt("Coins", 40);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("IsItemLockedWEAP_Sword", 1), 0);
  struct Case {
    const char* key;
    int expected;
  } cases[] = {
      {"IsItemLocked WEAP_Sword", 1},   // a separator makes another key
      {"IsItemLocked WEAP_Sword ", 1},  // surrounding blanks too: the chest room trims the name first
      {"IsItemLockedweap_sword", 1},    // keys are case-sensitive
      {"coins", 1},
      {"Coins", 40},
  };
  for (const auto& c : cases) EXPECT_EQ(PlayerPrefs::GetInt(c.key, 1), c.expected) << c.key;
}

TEST_F(PlayerPrefsTest, AValueReadAsTheOtherTypeGivesTheDefault) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("Coins", 5);
  PlayerPrefs::SetString("IsFirstSession", "NO");
  EXPECT_EQ(PlayerPrefs::GetString("Coins", "none"), "none");
  EXPECT_EQ(PlayerPrefs::GetInt("IsFirstSession", 7), 7);
  PlayerPrefs::SetString("Coins", "many");  // a key holds one value: the last written
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetString("Coins"), "many");
  EXPECT_EQ(PlayerPrefs::GetInt("Coins", -1), -1);
}

TEST_F(PlayerPrefsTest, AfterDeleteAllTheLevelKeysReadTheirDefaultsAgain) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::SetInt("Current Fake Level", 12);
  PlayerPrefs::SetInt("Current Level", 4);
  PlayerPrefs::SetInt("Real Level", 11);
  PlayerPrefs::SetString("SavedMonster", "{}");
  PlayerPrefs::DeleteAll();
  for (int pass = 0; pass < 2; ++pass) {  // at once and after a restart
    EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 1);
    EXPECT_EQ(PlayerPrefs::GetInt("Current Level", 0), 0);
    EXPECT_EQ(PlayerPrefs::GetInt("Real Level", 0), 0);
    EXPECT_FALSE(PlayerPrefs::HasKey("SavedMonster"));
    Reopen();
  }
  PlayerPrefs::SetInt("Current Fake Level", 2);  // the store still takes writes
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 2);
}

TEST_F(PlayerPrefsTest, EveryWriteIsInTheFileBeforeTheCallReturns) {
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  const std::string odd = "x'); DROP TABLE prefs; --";
  PlayerPrefs::SetInt("Coins", 10);
  PlayerPrefs::SetInt("Coins", 11);
  PlayerPrefs::SetString("SavedMonster", "{\"name\": \"Bob's \xE2\x9C\x93\"}");
  PlayerPrefs::SetString(odd, odd);
  PlayerPrefs::SetInt("LastLevel", 3);
  PlayerPrefs::DeleteKey("LastLevel");

  // A second reader sees the writes while the store is still open: nothing waits for a flush.
  SQLite::Database other(dir.File("prefs.db"), SQLite::OPEN_READONLY);
  std::map<std::string, std::string> seen;
  SQLite::Statement all(other, "SELECT key, value FROM prefs");
  while (all.executeStep()) seen[all.getColumn(0).getString()] = all.getColumn(1).getString();
  EXPECT_EQ(seen["Coins"], "11");
  EXPECT_EQ(seen["SavedMonster"], "{\"name\": \"Bob's \xE2\x9C\x93\"}");
  EXPECT_EQ(seen[odd], odd);
  EXPECT_EQ(seen.count("LastLevel"), 0u);

  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 11);
  EXPECT_EQ(PlayerPrefs::GetString(odd), odd);
  EXPECT_FALSE(PlayerPrefs::HasKey("LastLevel"));
}

TEST_F(PlayerPrefsTest, AKillAtAnyMomentKeepsEveryAcknowledgedWrite) {
  std::mt19937 rng(20240611);
  std::map<std::string, int> acknowledged;
  int lastCounter = -1;
  PlayerPrefs::Close();
  for (int round = 0; round < 6; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      if (!PlayerPrefs::Open(dir.path())) _exit(3);
      for (int i = 0;; ++i) {
        PlayerPrefs::SetInt("r" + std::to_string(round) + "_" + std::to_string(i), i);
        PlayerPrefs::SetInt("counter", round * 1000000 + i);
        PlayerPrefs::SetString("text", std::string(static_cast<std::size_t>(i % 200), 'a'));
        int msg[2] = {round, i};
        if (write(fds[1], msg, sizeof msg) != static_cast<ssize_t>(sizeof msg)) _exit(4);
      }
    }
    close(fds[1]);
    int msg[2];
    bool ackedThisRound = false;
    auto take = [&] {
      ackedThisRound = true;
      acknowledged["r" + std::to_string(msg[0]) + "_" + std::to_string(msg[1])] = msg[1];
      lastCounter = msg[0] * 1000000 + msg[1];
    };
    // Let the writer get going for a random number of writes, then kill it a random moment later
    // (the first round kills it before it has acknowledged anything).
    std::uniform_int_distribution<int> writes(1, 40), extra(0, 3000);
    const int before = round == 0 ? 0 : writes(rng);
    for (int n = 0; n < before; ++n) {
      ASSERT_EQ(read(fds[0], msg, sizeof msg), static_cast<ssize_t>(sizeof msg)) << "the writer stopped";
      take();
    }
    usleep(static_cast<useconds_t>(extra(rng)));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself: " << status;
    while (read(fds[0], msg, sizeof msg) == static_cast<ssize_t>(sizeof msg)) take();
    close(fds[0]);

    ASSERT_TRUE(PlayerPrefs::Open(dir.path())) << "round " << round;
    EXPECT_TRUE(Aside().empty()) << "a killed writer left an unreadable store";
    for (const auto& [key, value] : acknowledged) ASSERT_EQ(PlayerPrefs::GetInt(key, -1), value) << key;
    // The counter holds the last acknowledged value or the one in flight after it, which is this
    // round's first when this round acknowledged nothing.
    const int c = PlayerPrefs::GetInt("counter", -1);
    const bool firstOfRound = !ackedThisRound && c == round * 1000000;
    EXPECT_TRUE(c == lastCounter || c == lastCounter + 1 || firstOfRound) << c << " vs " << lastCounter;
    PlayerPrefs::Close();
  }
  EXPECT_GE(acknowledged.size(), 5u);
}

struct Damage {
  const char* name;
  void (*apply)(const std::string& path);
};

void WriteGarbage(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 300; ++i) out << "this is not a database ";
}

void DamagePages(const std::string& path) {
  {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    SQLite::Transaction tx(db);
    for (int i = 0; i < 400; ++i) db.exec("INSERT INTO prefs VALUES ('key" + std::to_string(i) + "', " + std::to_string(i) + ")");
    tx.commit();
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(4096 + 20);  // into the table's pages, past the header
  std::string junk(6000, '\xA5');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void WrongShape(const std::string& path) {
  SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
  db.exec("CREATE TABLE prefs (name TEXT)");
}

// A sound table whose key index lost an entry: the quick check passes it, and every write of
// that key would then add a second row.
void DamageIndex(const std::string& path) {
  int page = 0, size = 0;
  {
    SQLite::Database db(path, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
    db.exec("PRAGMA journal_mode=DELETE");
    db.exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value)");
    db.exec("INSERT INTO prefs VALUES ('Coins', 500), ('Current Fake Level', 30), ('key1', 1), ('Real Level', 5)");
    page = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'sqlite_autoindex_prefs_1'").getInt();
    size = db.execAndGet("PRAGMA page_size").getInt();
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  std::string bytes(static_cast<std::size_t>(size), '\0');
  f.seekg(static_cast<std::streamoff>(page - 1) * size);
  f.read(bytes.data(), size);
  const std::size_t at = bytes.find("Real Level");
  ASSERT_NE(at, std::string::npos);
  f.seekp(static_cast<std::streamoff>(page - 1) * size + static_cast<std::streamoff>(at) + 9);
  f.put('m');  // "Real Levem" in the index only
}

TEST_F(PlayerPrefsTest, AnUnreadableStoreIsKeptAsideAndAFreshOneStarts) {
  const Damage cases[] = {{"garbage", WriteGarbage},
                         {"damaged pages", DamagePages},
                         {"wrong table", WrongShape},
                         {"damaged index", DamageIndex}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (auto& f : Aside()) fs::remove(f);
    fs::remove(dir.File("prefs.db"));
    fs::remove(dir.File("prefs.db-wal"));
    fs::remove(dir.File("prefs.db-shm"));
    c.apply(dir.File("prefs.db"));
    const std::string before = ReadAll(dir.File("prefs.db"));
    Log::StartCapture();

    ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), before) << "the old file must be kept as it was";
    EXPECT_TRUE(log.Has("PlayerPrefs: prefs.db is unreadable", true));
    EXPECT_TRUE(log.Has("moved it aside as " + fs::path(aside[0]).filename().string(), true));
    EXPECT_FALSE(PlayerPrefs::HasKey("key1"));
    PlayerPrefs::SetInt("Coins", 9);
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 9);
    EXPECT_EQ(Aside().size(), 1u);
  }
}

// What the data folder holds, name by name, for checking that nothing was touched.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> out;
  for (auto& e : fs::directory_iterator(folder)) {
    const std::string name = e.path().filename().string();
    out[name] = e.is_regular_file() ? PlayerPrefsTest_ReadAll(e.path().string()) : std::string("(folder)");
  }
  return out;
}

TEST_F(PlayerPrefsTest, AStoreAnotherProgramHoldsIsLeftAloneAndNotOpened) {
  for (const char* hold : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(hold);
    Reopen();
    PlayerPrefs::SetInt("Coins", 500);
    PlayerPrefs::SetInt("Current Fake Level", 30);
    PlayerPrefs::Close();
    SQLite::Database other(dir.File("prefs.db"), SQLite::OPEN_READWRITE);
    other.exec(hold);
    const auto before = FolderContents(dir.path());
    Log::StartCapture();

    std::string error;
    EXPECT_FALSE(PlayerPrefs::Open(dir.path(), &error));
    EXPECT_EQ(error, "prefs.db is locked by another program; another copy of the game may be running");
    EXPECT_FALSE(PlayerPrefs::IsOpen());
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(FolderContents(dir.path()), before);

    // Once the other program lets go, everything is still there.
    other.exec("ROLLBACK");
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 500);
    EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), 30);
  }
}

// A full disk, a permission or a read error says nothing about the player's data: the store
// stays where it is and the reason is the system's own.
TEST_F(PlayerPrefsTest, AFileThatCannotBeOpenedIsNotTakenForDamage) {
  struct Case {
    const char* name;
    const char* folderInTheWay;
  } cases[] = {{"the store is a folder", "prefs.db"}, {"its log is a folder", "prefs.db-wal"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PlayerPrefs::Close();
    for (auto& e : fs::directory_iterator(dir.path())) fs::remove_all(e.path());
    if (std::string(c.folderInTheWay) != "prefs.db") {
      Reopen();
      PlayerPrefs::SetInt("Coins", 500);
      PlayerPrefs::Close();
      fs::remove(dir.File("prefs.db-wal"));
    }
    fs::create_directory(dir.File(c.folderInTheWay));
    std::ofstream(dir.File(c.folderInTheWay) + "/keep") << "x";
    const auto before = FolderContents(dir.path());
    Log::StartCapture();

    std::string error;
    EXPECT_FALSE(PlayerPrefs::Open(dir.path(), &error));
    EXPECT_EQ(error.rfind("cannot open the preference store " + dir.File("prefs.db") + ": ", 0), 0u) << error;
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(FolderContents(dir.path()), before);
    EXPECT_FALSE(log.Has("moved it aside", true));
  }
}

// Keys that change together are written in one commit: a kill in the middle keeps the old
// values of all of them.
TEST_F(PlayerPrefsTest, ABatchLandsWholeOrNotAtAll) {
  Reopen();
  PlayerPrefs::SetInt("Current Fake Level", 5);
  PlayerPrefs::SetInt("Real Level", 5);
  PlayerPrefs::Close();
  struct Case {
    const char* name;
    bool killBeforeTheEnd;
    int expected;
  } cases[] = {{"killed inside the batch", true, 5}, {"killed after it", false, 30}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto run = test::RunInChild([&](const auto&) {
      if (!PlayerPrefs::Open(dir.path())) return;
      {
        PlayerPrefs::Batch together;
        PlayerPrefs::SetInt("Current Fake Level", 30);
        {
          PlayerPrefs::Batch inner;  // a batch inside a batch joins it
          PlayerPrefs::SetInt("Real Level", 30);
        }
        if (c.killBeforeTheEnd) raise(SIGKILL);
      }
      raise(SIGKILL);
    });
    ASSERT_TRUE(run.Killed()) << run.status;
    Reopen();
    EXPECT_EQ(PlayerPrefs::GetInt("Current Fake Level", 1), c.expected);
    EXPECT_EQ(PlayerPrefs::GetInt("Real Level"), c.expected);
    PlayerPrefs::Close();
  }
  Reopen();
  const long long before = PlayerPrefs::CommitCount();
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("Coins", 1);
    PlayerPrefs::SetString("SavedMonster", "{}");
    PlayerPrefs::DeleteKey("Real Level");
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);  // reads see the batch at once
  }
  EXPECT_EQ(PlayerPrefs::CommitCount() - before, 1);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
  EXPECT_FALSE(PlayerPrefs::HasKey("Real Level"));

  // One write of a batch that fails keeps the others out of the file too.
  PlayerPrefs::Close();
  SQLite::Database(dir.File("prefs.db"), SQLite::OPEN_READWRITE)
      .exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Refused' "
            "BEGIN SELECT RAISE(ABORT, 'no'); END");
  Reopen();
  Log::StartCapture();
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("Coins", 2);
    PlayerPrefs::SetInt("Refused", 2);
  }
  EXPECT_TRUE(log.Has("PlayerPrefs: a write of a batch failed, so none of its writes was stored"));
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 1);
}

// What must not be told before it is stored (an analytics event) waits for the batch: a kill
// inside the batch keeps neither the writes nor the telling.
TEST_F(PlayerPrefsTest, WhatWaitsForACommitRunsOnceTheBatchIsStoredAndNeverWhenItIsNot) {
  Reopen();
  std::vector<std::string> told;
  auto tell = [&](const char* what) { return [&told, what] { told.push_back(what); }; };
  PlayerPrefs::AfterCommit(tell("lone"));
  EXPECT_EQ(told, std::vector<std::string>{"lone"}) << "outside a batch it runs at once";
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("Coins", 5);
    PlayerPrefs::AfterCommit(tell("outer"));
    {
      PlayerPrefs::Batch inner;
      PlayerPrefs::AfterCommit(tell("inner"));
    }
    EXPECT_EQ(told.size(), 1u) << "nothing is told before the outermost batch is stored";
  }
  EXPECT_EQ(told, (std::vector<std::string>{"lone", "outer", "inner"}));

  // A batch whose write fails is rolled back, and its callbacks are dropped.
  PlayerPrefs::Close();
  SQLite::Database(dir.File("prefs.db"), SQLite::OPEN_READWRITE)
      .exec("CREATE TRIGGER refuse BEFORE INSERT ON prefs WHEN NEW.key = 'Refused' "
            "BEGIN SELECT RAISE(ABORT, 'no'); END");
  Reopen();
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("Refused", 1);
    PlayerPrefs::AfterCommit(tell("refused"));
  }
  // A batch cut short by the store closing under it, as a kill would.
  {
    PlayerPrefs::Batch together;
    PlayerPrefs::SetInt("Coins", 9);
    PlayerPrefs::AfterCommit(tell("cut short"));
    PlayerPrefs::Close();
  }
  EXPECT_EQ(told.size(), 3u);
  Reopen();
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 5);
  PlayerPrefs::AfterCommit(tell("after"));
  EXPECT_EQ(told.back(), "after") << "a batch cut short leaves nothing waiting";
}

TEST_F(PlayerPrefsTest, WithoutAnOpenStoreValuesLiveInMemoryWithAWarning) {
  PlayerPrefs::Close();
  PlayerPrefs::SetInt("Coins", 3);
  EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 3);
  EXPECT_TRUE(log.Has("PlayerPrefs: the store is not open; values are kept in memory only"));
  ASSERT_TRUE(PlayerPrefs::Open(dir.path()));
  EXPECT_FALSE(PlayerPrefs::HasKey("Coins"));  // the open store is what the file holds
}

}  // namespace
}  // namespace ib
