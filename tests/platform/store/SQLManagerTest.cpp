/*
 * Runs the SQL manager against real SQLite files in temporary folders. Each test gets a freshly
 * built shipped database and an empty data folder, and the fixture points the two static
 * Application paths at them before any manager exists. A manager then copies the shipped file to
 * cache.tmp and works on that copy. The tests cover queries, saving by key, transactions, and
 * starts that meet a missing, damaged, locked or uncopyable file. Where a file must be left alone
 * or moved unchanged, its bytes are compared before and after.
 */
#include "platform/store/SQLManager.h"

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "ChildProcess.h"
#include "TestEngine.h"
#include "platform/core/Application.h"
#include "platform/core/Node.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

// A small row class whose fields are listed in another order than the table's columns, with
// one field that is not a column.
class Wallet : public DbTable {
  IB_DB_TABLE(Wallet)

 public:
  // The starting rate, owner and coins match no shipped row, so a field that a query left alone
  // can be told from one it filled.
  float rate = -1.0f;
  std::string owner = "nobody";
  bool active = false;
  int coins = -1;
  glm::vec3 notAColumn{7.0f};

  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("rate", rate);
    v.Field("owner", owner);
    v.Field("active", active);
    v.Field("coins", coins);
    // Offered to the visitor although the table has no such column. Inserts must leave it out of
    // the statement, and reads must leave it at 7.
    v.Field("notAColumn", notAColumn);
  }
};

class Note : public DbTable {
  IB_DB_TABLE(Note)

 public:
  std::string text;
  void Fields(FieldVisitor& v) override {
    DbTable::Fields(v);
    v.Field("text", text);
  }
};

// Binary mode keeps the bytes exact for comparison. A file that cannot be opened gives an empty
// text, not an error.
std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class SQLManagerTest : public test::EngineTest {
 protected:
  SQLManagerTest() {
    shippedPath = shipped.File("database.bytes");
    {
      // The connection closes at the end of this block, before shippedBytes is read, so the
      // reference is taken from a finished file.
      SQLite::Database db(shippedPath, SQLite::OPEN_READWRITE | SQLite::OPEN_CREATE);
      // Later tests lean on these constraints: UNIQUE on owner makes a batch insert fail halfway,
      // and NOT NULL on coins makes an update with a null fail.
      db.exec(
          "CREATE TABLE Wallet (id INTEGER PRIMARY KEY AUTOINCREMENT, owner TEXT NOT NULL UNIQUE, "
          "coins INTEGER NOT NULL DEFAULT 0, active INTEGER NOT NULL DEFAULT 0, rate REAL NOT NULL DEFAULT 0)");
      db.exec("CREATE TABLE Note (id INTEGER PRIMARY KEY AUTOINCREMENT, text TEXT NOT NULL)");
      db.exec("INSERT INTO Wallet (owner, coins, active, rate) VALUES ('ann', 10, 1, 0.5), ('bob', 20, 0, 1.25)");
      // One transaction spares 300 separate commits. Each note is 87 to 89 bytes, so the table
      // holds over 26000 bytes, well above the 8192-byte limit that ACopyThatFailsSaysWhy sets.
      SQLite::Transaction tx(db);
      for (int i = 0; i < 300; ++i) {
        db.exec("INSERT INTO Note (text) VALUES ('note " + std::to_string(i) + " " + std::string(80, 'n') + "')");
      }
      tx.commit();
    }
    shippedBytes = ReadAll(shippedPath);
    savedData = Application::persistentDataPath;
    savedShipped = Application::shippedDatabasePath;
    Application::persistentDataPath = data.path();
    Application::shippedDatabasePath = shippedPath;
    // Wallet rows are to survive a rebuild of the working copy. Note is not registered here, so
    // after a rebuild its rows are the shipped ones.
    SQLManager::KeepTableOnRebuild("Wallet");
  }
  ~SQLManagerTest() override {
    // The engine is inherited, so left to itself it would be destroyed only after this class's
    // temporary folders. Resetting it here ends the managers while their files and paths still
    // exist.
    engine.reset();
    Application::persistentDataPath = savedData;
    Application::shippedDatabasePath = savedShipped;
  }

  // The node is active, so a plain SQLManager has already tried to open its copy when this
  // returns. Paths must therefore be set before the call.
  template <class T = SQLManager>
  T* MakeManager() {
    return engine->CreateNode("Database")->AddComponent<T>();
  }
  std::vector<std::string> Aside() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(data.path())) {
      // rfind with position 0 can match only at the start of the name, which makes this a prefix
      // test.
      if (e.path().filename().string().rfind("cache.tmp.corrupt-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }

  test::TempDir data, shipped;
  std::string shippedPath, shippedBytes, savedData, savedShipped;
};

TEST_F(SQLManagerTest, TheWorkingCopyIsMadeFromTheShippedFileWhichStaysUntouched) {
  EXPECT_FALSE(fs::exists(data.File("cache.tmp")));
  SQLManager* m = MakeManager();
  ASSERT_TRUE(m->IsInitialised());
  EXPECT_EQ(m->WorkingCopyPath(), data.File("cache.tmp"));
  EXPECT_TRUE(m->Execute("UPDATE Wallet SET coins = ?", 99));
  Wallet w;
  w.owner = "cid";
  ASSERT_TRUE(m->Insert(w));
  EXPECT_EQ(ReadAll(shippedPath), shippedBytes);

  // Without force the copy is kept; with force it starts again from the shipped file.
  ASSERT_TRUE(m->Initialise(false));
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet")->size(), 3u);
  // The forced start drops both changes made above: cid's row is gone, and ann's coins are 10
  // again instead of 99.
  ASSERT_TRUE(m->Initialise(true));
  auto rows = m->Query<Wallet>("SELECT * FROM Wallet");
  ASSERT_EQ(rows->size(), 2u);
  EXPECT_EQ((*rows)[0].coins, 10);
}

TEST_F(SQLManagerTest, ColumnsAreMatchedToFieldsByName) {
  SQLManager* m = MakeManager();
  auto all = m->Query<Wallet>("SELECT * FROM Wallet ORDER BY id");
  ASSERT_TRUE(all);
  ASSERT_EQ(all->size(), 2u);
  const Wallet& bob = (*all)[1];
  EXPECT_EQ(bob.id, 2);
  EXPECT_EQ(bob.owner, "bob");
  EXPECT_EQ(bob.coins, 20);
  EXPECT_FALSE(bob.active);
  EXPECT_FLOAT_EQ(bob.rate, 1.25f);
  EXPECT_EQ(bob.notAColumn, glm::vec3(7.0f));
  EXPECT_TRUE((*all)[0].active);

  // Fields without a column in the result keep their values; an alias names its field.
  auto some = m->Query<Wallet>("SELECT coins * 2 AS coins FROM Wallet WHERE owner = ?", "ann");
  // Ann's 10 coins doubled arrive in the coins field through the alias. The owner is only filtered
  // on, not selected, so it stays "nobody", and id stays 0.
  ASSERT_EQ(some->size(), 1u);
  EXPECT_EQ((*some)[0].coins, 20);
  EXPECT_EQ((*some)[0].owner, "nobody");
  EXPECT_EQ((*some)[0].id, 0);
}

TEST_F(SQLManagerTest, OutsideValuesAreBoundAndCannotChangeTheStatement) {
  SQLManager* m = MakeManager();
  // Pasted into the SQL, the quotes in these texts could end a literal and change the statement.
  // Bound, they are plain data: the lookup finds nobody, the insert stores the text as it is, and
  // the table ends with 2 + 3 = 5 rows.
  const std::string attacks[] = {"ann' OR '1'='1", "x'; DROP TABLE Wallet; --", "\"; DELETE FROM Wallet; --"};
  for (const auto& a : attacks) {
    auto rows = m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = ?", a);
    ASSERT_TRUE(rows) << a;
    EXPECT_TRUE(rows->empty()) << a;
    Wallet w;
    w.owner = a;
    ASSERT_TRUE(m->Insert(w)) << a;
    // Insert has written the new row's key into w.id, which is what makes this lookup possible.
    auto back = m->Query<Wallet>("SELECT * FROM Wallet WHERE id = ?", w.id);
    ASSERT_EQ(back->size(), 1u);
    EXPECT_EQ((*back)[0].owner, a);
  }
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet")->size(), 5u);
}

TEST_F(SQLManagerTest, UpdateInsertAndSaveWorkByPrimaryKey) {
  SQLManager* m = MakeManager();
  auto rows = m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = ?", "ann");
  Wallet ann = rows->front();
  ann.coins = 55;
  // Update answers with the number of rows it changed, so 0 means that the key is not in the
  // table.
  EXPECT_EQ(m->Update(ann), 1);

  Wallet ghost;
  ghost.id = 42;
  ghost.owner = "ghost";
  EXPECT_EQ(m->Update(ghost), 0);  // no row has that key
  ASSERT_TRUE(ghost.Save());       // so Save inserts it, keeping its id
  EXPECT_EQ(ghost.id, 42);

  Wallet fresh;
  fresh.owner = "dan";
  ASSERT_TRUE(m->Insert(fresh));
  // AUTOINCREMENT goes on above the largest id ever used, here ghost's 42. The new object still
  // had id 0, so the table chose its key.
  EXPECT_GT(fresh.id, 42);
  fresh.coins = 7;
  ASSERT_TRUE(fresh.Save());  // an update now
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet")->size(), 4u);
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet WHERE id = ?", fresh.id)->front().coins, 7);
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = 'ann'")->front().coins, 55);
}

TEST_F(SQLManagerTest, InsertAllIsOneTransactionThatKeepsAllOrNothing) {
  SQLManager* m = MakeManager();
  std::vector<Wallet> good(3);
  for (int i = 0; i < 3; ++i) good[i].owner = "p" + std::to_string(i);
  long long before = m->CommitCount();
  EXPECT_EQ(m->InsertAll(good), 3);
  // Three rows raise the count by one, which shows that they shared a single commit.
  EXPECT_EQ(m->CommitCount(), before + 1);
  for (auto& w : good) EXPECT_GT(w.id, 0);

  std::vector<Wallet> bad(3);
  bad[0].owner = "q0";
  // The clash comes after q0 has gone in, so the rollback has a stored row to undo.
  bad[1].owner = "ann";  // owners are unique
  bad[2].owner = "q2";
  EXPECT_EQ(m->InsertAll(bad), 0);
  EXPECT_TRUE(log.Has("SQL error", true));
  // A transaction left open by the failure would make the next BeginTransaction answer false.
  EXPECT_FALSE(m->InTransaction());
  EXPECT_TRUE(m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = 'q0'")->empty());
  EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet")->size(), 5u);
}

TEST_F(SQLManagerTest, TransactionsCommitOrRollBackTogether) {
  SQLManager* m = MakeManager();
  ASSERT_TRUE(m->BeginTransaction());
  // The refused call must not disturb the transaction already running, since the Rollback below
  // still has to undo both statements.
  EXPECT_FALSE(m->BeginTransaction());  // no nesting
  m->Execute("UPDATE Wallet SET coins = 0");
  m->Execute("DELETE FROM Note");
  ASSERT_TRUE(m->Rollback());
  EXPECT_EQ(m->Query<Note>("SELECT * FROM Note")->size(), 300u);

  long long before = m->CommitCount();
  ASSERT_TRUE(m->BeginTransaction());
  m->Execute("UPDATE Wallet SET coins = coins + 1");
  // The shipped notes have ids 1 to 300, so this leaves ids 1 to 10.
  m->Execute("DELETE FROM Note WHERE id > ?", 10);
  ASSERT_TRUE(m->Commit());
  EXPECT_EQ(m->CommitCount(), before + 1);
  EXPECT_EQ(m->Query<Note>("SELECT * FROM Note")->size(), 10u);
  EXPECT_FALSE(m->Commit());
}

TEST_F(SQLManagerTest, FailuresAreLoggedAndAnsweredWithNoResult) {
  SQLManager* m = MakeManager();
  // A failed query gives a null result, while one that matches no row gives an empty list. Callers
  // must test the result before using it.
  EXPECT_FALSE(m->Query<Wallet>("SELECT * FROM NoSuchTable"));
  EXPECT_TRUE(log.Has("SQL error: no such table: NoSuchTable", true));
  // The nullptr is bound as SQL NULL, so the statement is valid and fails only on the column's
  // constraint.
  EXPECT_FALSE(m->Execute("UPDATE Wallet SET coins = ? WHERE owner = ?", nullptr, "ann"));  // coins are NOT NULL
  EXPECT_TRUE(log.Has("SQL error: NOT NULL constraint failed: Wallet.coins", true));
  EXPECT_FALSE(m->Execute("SELEC 1"));
  EXPECT_FALSE(m->Query<Wallet>("SELECT * FROM Wallet WHERE id = ?", 1, 2));  // too many values
  EXPECT_TRUE(m->Query<Wallet>("SELECT * FROM Wallet"));                      // and it goes on working
}

TEST_F(SQLManagerTest, WithoutAShippedDatabaseNothingOpensAndNothingThrows) {
  Application::shippedDatabasePath = shipped.File("missing.bytes");
  SQLManager* m = MakeManager();
  EXPECT_FALSE(m->IsInitialised());
  EXPECT_TRUE(log.Has("SQL: the shipped database " + shipped.File("missing.bytes") +
                      " is missing, so the working copy cannot be made"));
  EXPECT_FALSE(m->Query<Wallet>("SELECT * FROM Wallet"));
  Wallet w;
  EXPECT_FALSE(w.Save());
}

TEST_F(SQLManagerTest, StartingAgainWithoutTheShippedFileKeepsThePlayersCopy) {
  SQLManager* m = MakeManager();
  ASSERT_TRUE(m->Execute("UPDATE Wallet SET coins = 123 WHERE owner = 'ann'"));
  Application::shippedDatabasePath = shipped.File("missing.bytes");
  // The return value tells whether the restart happened, not whether the manager is usable: it is
  // false here while the old copy stays open.
  EXPECT_FALSE(m->Initialise(true));  // nothing was started again
  EXPECT_TRUE(m->IsInitialised());
  EXPECT_TRUE(log.Has("SQL: the shipped database " + shipped.File("missing.bytes") +
                      " is missing; the working copy is kept as it is"));
  auto rows = m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = 'ann'");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->front().coins, 123);
}

TEST_F(SQLManagerTest, TheCustomWrapperOpensTheWorkingCopyWithTheFirstQuery) {
  CustomSQLManager* m = MakeManager<CustomSQLManager>();
  EXPECT_FALSE(m->IsInitialised());
  EXPECT_FALSE(fs::exists(data.File("cache.tmp")));
  // The component is already the current manager before it has opened a file.
  EXPECT_EQ(SQLManager::get(), m);
  auto rows = m->Query<Wallet>("SELECT * FROM Wallet");
  ASSERT_TRUE(rows);
  EXPECT_EQ(rows->size(), 2u);
  EXPECT_TRUE(fs::exists(data.File("cache.tmp")));
}

// Ways a working copy becomes unreadable, and whether the kept table can still be read.
struct Corruption {
  const char* name;
  void (*apply)(const std::string& path);
  bool walletReadable;
};

// The result does not begin with SQLite's header, so no table can be read from it, Wallet
// included.
void Garbage(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 500; ++i) out << "garbage ";
}

// Overwrites only the root page of Note, leaving the header, the schema and Wallet intact. Pages
// count from 1, so page n starts at (n - 1) * pageSize: page 3 of 4096 bytes starts at 8192.
void DamageNotes(const std::string& path) {
  int page = 0, pageSize = 0;
  {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    page = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'Note'").getInt();
    pageSize = db.execAndGet("PRAGMA page_size").getInt();
  }
  // Opening for both reading and writing keeps the existing content; output mode alone would
  // truncate the file.
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(page - 1) * pageSize);
  std::string junk(static_cast<std::size_t>(pageSize), '\x5A');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

// SQLite accepts an empty file as a valid database without tables, so this case shows only when
// the expected tables are looked for.
void NoTables(const std::string& path) { std::ofstream out(path, std::ios::binary | std::ios::trunc); }

TEST_F(SQLManagerTest, AnUnreadableWorkingCopyIsKeptAsideAndRebuiltCarryingKeptRows) {
  const Corruption cases[] = {{"garbage", Garbage, false}, {"damaged other table", DamageNotes, true},
                              {"empty file", NoTables, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& f : Aside()) fs::remove(f);
    {
      SQLManager* m = MakeManager();
      ASSERT_TRUE(m->Execute("UPDATE Wallet SET coins = ? WHERE owner = ?", 777, "ann"));
      Wallet extra;
      extra.owner = "eve";
      extra.coins = 5;
      ASSERT_TRUE(m->Insert(extra));
      // The manager has to let go of the file before it is damaged from outside.
      engine->DestroyImmediate(m->node());
    }
    c.apply(data.File("cache.tmp"));
    const std::string damaged = ReadAll(data.File("cache.tmp"));
    Log::StartCapture();

    SQLManager* m = MakeManager();
    ASSERT_TRUE(m->IsInitialised());
    auto aside = Aside();
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadAll(aside[0]), damaged);
    EXPECT_TRUE(log.Has("SQL: the working copy cache.tmp could not be read (", true));
    EXPECT_TRUE(log.Has("moved it aside as " + fs::path(aside[0]).filename().string() +
                            " and rebuilt it from the shipped database",
                        true));
    auto wallets = m->Query<Wallet>("SELECT * FROM Wallet ORDER BY id");
    ASSERT_TRUE(wallets);
    EXPECT_EQ(m->Query<Note>("SELECT * FROM Note")->size(), 300u);  // the rest comes from the shipped file
    if (c.walletReadable) {
      EXPECT_TRUE(log.Has("carrying over Wallet (3 rows)", true));
      // Ann, bob and eve are the player's rows. Ann has 777 coins and appears once, so the carried
      // rows replaced the shipped ones and were not added to them.
      ASSERT_EQ(wallets->size(), 3u);
      EXPECT_EQ((*wallets)[0].coins, 777);
      EXPECT_EQ((*wallets)[2].owner, "eve");
    } else {
      EXPECT_TRUE(log.Has("with nothing carried over", true));
      ASSERT_EQ(wallets->size(), 2u);
      EXPECT_EQ((*wallets)[0].coins, 10);
    }
    engine->DestroyImmediate(m->node());
    fs::remove(data.File("cache.tmp"));
  }
}

TEST_F(SQLManagerTest, AWorkingCopyAnotherProgramHoldsIsLeftAlone) {
  // BEGIN IMMEDIATE bars other writers but still lets them read, so a start that only tried a read
  // would not notice it.
  for (const char* hold : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(hold);
    {
      SQLManager* m = MakeManager();
      ASSERT_TRUE(m->Execute("UPDATE Wallet SET coins = ? WHERE owner = ?", 777, "ann"));
      engine->DestroyImmediate(m->node());
    }
    SQLite::Database other(data.File("cache.tmp"), SQLite::OPEN_READWRITE);
    other.exec(hold);
    const std::string before = ReadAll(data.File("cache.tmp"));
    Log::StartCapture();

    SQLManager* m = MakeManager();
    EXPECT_FALSE(m->IsInitialised());
    EXPECT_EQ(m->OpenFailure(), "cache.tmp is locked by another program; another copy of the game may be running");
    EXPECT_FALSE(m->Query<Wallet>("SELECT * FROM Wallet"));
    EXPECT_TRUE(Aside().empty());
    EXPECT_EQ(ReadAll(data.File("cache.tmp")), before);

    other.exec("ROLLBACK");
    // The same manager can try again once the lock is gone. Without force it opens the existing
    // copy, so the 777 coins are still there.
    ASSERT_TRUE(m->Initialise(false));
    EXPECT_EQ(m->Query<Wallet>("SELECT * FROM Wallet WHERE owner = 'ann'")->front().coins, 777);
    engine->DestroyImmediate(m->node());
  }
}

TEST_F(SQLManagerTest, AWorkingCopyThatCannotBeOpenedIsNotTakenForDamage) {
  fs::create_directory(data.File("cache.tmp"));
  // A file inside the folder would reveal an attempt to clear the folder away, and it keeps a
  // plain remove from succeeding.
  std::ofstream(data.File("cache.tmp/keep")) << "x";
  Log::StartCapture();
  SQLManager* m = MakeManager();
  EXPECT_FALSE(m->IsInitialised());
  // Only the start of the message is compared, because the reason after it comes from outside the
  // manager.
  EXPECT_EQ(m->OpenFailure().rfind("cannot open the working copy " + data.File("cache.tmp") + ": ", 0), 0u)
      << m->OpenFailure();
  EXPECT_TRUE(Aside().empty());
  EXPECT_TRUE(fs::exists(data.File("cache.tmp/keep")));
  EXPECT_FALSE(log.Has("moved it aside", true));
}

// A disk that fills up while the shipped file is copied: the copy is not kept, and the reason
// is the system's own.
TEST_F(SQLManagerTest, ACopyThatFailsSaysWhy) {
  // The size limit and the ignored signal hold for the whole process, so they are set in a child
  // and the other tests never feel them.
  const auto run = test::RunInChild([&](const auto& say) {
    // By default this signal ends the process. Ignored, it lets the write fail with an error that
    // the manager can report.
    signal(SIGXFSZ, SIG_IGN);
    rlimit small{8192, 8192};  // the shipped file is larger
    setrlimit(RLIMIT_FSIZE, &small);
    SQLManager* m = MakeManager();
    say(m->IsInitialised() ? "opened" : m->OpenFailure());
  });
  const std::string& why = run.said;
  // The copy is written under a .part name first, so an incomplete file never bears the name of
  // the working copy.
  EXPECT_EQ(why, "could not copy the shipped database to " + data.File("cache.tmp") + ": " +
                     data.File("cache.tmp.part") + ": File too large");
  EXPECT_FALSE(fs::exists(data.File("cache.tmp")));
  EXPECT_FALSE(fs::exists(data.File("cache.tmp.part")));
}

TEST_F(SQLManagerTest, AWorkingCopyNameCannotLeaveTheDataFolder) {
  // On an inactive node the component does not start when added, which leaves time to set
  // workingCopyName. SetActive(true) then opens the copy.
  engine->CreateNode("Database")->SetActive(false);
  Node* n = engine->FindNode("Database");
  SQLManager* m = n->AddComponent<SQLManager>();
  m->workingCopyName = "../escape.tmp";
  n->SetActive(true);
  // The name is replaced as a whole by the default cache.tmp; it is not shortened to escape.tmp.
  EXPECT_EQ(m->WorkingCopyPath(), data.File("cache.tmp"));
  EXPECT_TRUE(fs::exists(data.File("cache.tmp")));
  EXPECT_FALSE(fs::exists(fs::path(data.path()).parent_path() / "escape.tmp"));
}

}  // namespace
}  // namespace ib
