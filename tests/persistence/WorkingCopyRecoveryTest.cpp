// A working copy that cannot be read is rebuilt from the shipped database, keeping the coins
// and the player's settings where they can still be read.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "DbFixture.h"
#include "persistence/TextKeys.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

class WorkingCopyRecoveryTest : public test::DbFixture {
 protected:
  std::vector<std::string> Aside() const {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(data.path())) {
      if (e.path().filename().string().rfind("cache.tmp.corrupt-", 0) == 0) out.push_back(e.path().string());
    }
    return out;
  }
};

// Overwrites the first page of the texts table, leaving the other tables readable.
void DamageTexts(const std::string& path) {
  int page = 0, size = 0;
  {
    SQLite::Database db(path, SQLite::OPEN_READONLY);
    page = db.execAndGet("SELECT rootpage FROM sqlite_master WHERE name = 'LocalizedText'").getInt();
    size = db.execAndGet("PRAGMA page_size").getInt();
  }
  std::fstream f(path, std::ios::binary | std::ios::in | std::ios::out);
  f.seekp(static_cast<std::streamoff>(page - 1) * size);
  std::string junk(static_cast<std::size_t>(size), '\x3C');
  f.write(junk.data(), static_cast<std::streamsize>(junk.size()));
}

void Garbage(const std::string& path) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  for (int i = 0; i < 1000; ++i) out << "not sqlite ";
}

TEST_F(WorkingCopyRecoveryTest, TheCopyIsRebuiltAndThePlayersValuesCarriedOverWhenReadable) {
  struct Case {
    const char* name;
    void (*damage)(const std::string&);
    bool carried;
  } cases[] = {{"texts damaged", DamageTexts, true}, {"not a database", Garbage, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& f : Aside()) fs::remove(f);
    PrepareWorkingCopy("UPDATE Currency SET amount = 321; UPDATE UserSettings SET language = 'fr', sessionNumber = 4;");
    c.damage(WorkingCopy());
    PlayerPrefs::SetInt("Coins", 321);
    Log::StartCapture();

    DbManager* db = Start();
    EXPECT_TRUE(log.Has("SQL: the working copy cache.tmp could not be read (", true));
    EXPECT_EQ(Aside().size(), 1u);
    EXPECT_FALSE(log.Has("RESET DB"));
    EXPECT_EQ(PlayerPrefs::GetInt("Coins"), 321);
    EXPECT_EQ(db->Localize("TAP_TO_START"), c.carried ? "TOUCHE POUR COMMENCER" : "TAP TO START");
    EXPECT_EQ(db->currencies().front().amount, c.carried ? 321 : 0);
    EXPECT_EQ(Read("SELECT amount FROM Currency"), c.carried ? "321" : "0");
    // The start counted a session on top of what was carried.
    EXPECT_EQ(Read("SELECT sessionNumber FROM UserSettings"), c.carried ? "5" : "1");
    if (c.carried) {
      EXPECT_TRUE(log.Has("carrying over Currency (1 row), UserSettings (1 row)", true));
    }
    EXPECT_EQ(db->texts().size(), textkeys::kAll.size());  // the texts come whole from the shipped file
    engine->DestroyImmediate(db->node());
  }
}

}  // namespace
}  // namespace ib
