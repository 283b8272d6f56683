// One copy of the game per data folder: a folder another copy holds, a store another program
// keeps locked, or a store that cannot be opened stops the start with exit status 1 and a
// message saying why, and every file stays as it was.

#include <SQLiteCpp/SQLiteCpp.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>

#include "TestEngine.h"
#include "app/App.h"
#include "platform/core/Application.h"
#include "platform/core/Log.h"
#include "platform/store/DataFolderLock.h"

namespace ib {
namespace {

namespace fs = std::filesystem;

class DataFolderTest : public ::testing::Test {
 protected:
  DataFolderTest() : savedData_(Application::persistentDataPath) { Log::SetQuiet(true); }
  ~DataFolderTest() override {
    Log::SetQuiet(false);
    Application::persistentDataPath = savedData_;
  }

  // Runs the program briefly on the test's folder; answers its exit status and what it printed.
  int Run(std::string& printed) {
    RunOptions options;
    options.noRender = true;
    options.frames = 5;
    options.dataDir = dir.path();
    testing::internal::CaptureStderr();
    const int status = RunApp(options);
    printed = testing::internal::GetCapturedStderr();
    return status;
  }

  // Every file of the folder with its bytes.
  std::map<std::string, std::string> Contents() const {
    std::map<std::string, std::string> out;
    for (auto& e : fs::directory_iterator(dir.path())) {
      std::ifstream in(e.path(), std::ios::binary);
      std::stringstream ss;
      ss << in.rdbuf();
      out[e.path().filename().string()] = e.is_regular_file() ? ss.str() : "(folder)";
    }
    return out;
  }

  test::TempDir dir;

 private:
  std::string savedData_;
};

struct Obstacle {
  const char* name;
  // Puts the obstacle in place; what it returns keeps it there until it goes.
  std::function<std::shared_ptr<void>(const std::string& folder)> set;
  const char* message;
};

std::shared_ptr<void> HoldStore(const std::string& file, const char* how) {
  auto db = std::make_shared<SQLite::Database>(file, SQLite::OPEN_READWRITE);
  db->exec(how);
  return db;
}

TEST_F(DataFolderTest, AFolderOrStoreHeldElsewhereStopsTheStartAndTouchesNothing) {
  const Obstacle cases[] = {
      {"another copy of the game runs",
       [](const std::string& folder) {
         auto lock = std::make_shared<DataFolderLock>();
         std::string error;
         EXPECT_TRUE(lock->Acquire(folder, error)) << error;
         return std::shared_ptr<void>(lock);
       },
       "the data folder "},
      {"the preference store is held",
       [](const std::string& folder) { return HoldStore(folder + "/prefs.db", "BEGIN IMMEDIATE"); },
       "inkbrawl: prefs.db is locked by another program; another copy of the game may be running\n"},
      {"the working copy is held",
       [](const std::string& folder) { return HoldStore(folder + "/cache.tmp", "BEGIN EXCLUSIVE"); },
       "inkbrawl: cache.tmp is locked by another program; another copy of the game may be running\n"},
      {"the preference store cannot be opened",
       [](const std::string& folder) {
         fs::rename(folder + "/prefs.db", folder + "/prefs.db.kept");
         fs::create_directory(folder + "/prefs.db");
         return std::shared_ptr<void>();
       },
       "inkbrawl: cannot open the preference store "},
  };
  std::string printed;
  ASSERT_EQ(Run(printed), 0) << printed;  // a first run leaves the player's files
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    auto obstacle = c.set(dir.path());
    const auto before = Contents();
    EXPECT_EQ(Run(printed), 1);
    EXPECT_NE(printed.find(c.message), std::string::npos) << printed;
    EXPECT_NE(printed.find("another copy of the game may be running") != std::string::npos,
              std::string(c.name) == "the preference store cannot be opened")
        << printed;
    EXPECT_EQ(Contents(), before);
    obstacle.reset();
    if (fs::is_directory(dir.File("prefs.db"))) {
      fs::remove_all(dir.File("prefs.db"));
      fs::rename(dir.File("prefs.db.kept"), dir.File("prefs.db"));
    }
  }
  EXPECT_EQ(Run(printed), 0) << printed;  // with the obstacles gone the game starts again
}

TEST_F(DataFolderTest, OneCopyHoldsTheFolderUntilItLetsGo) {
  DataFolderLock first, second;
  std::string error;
  ASSERT_TRUE(first.Acquire(dir.path(), error)) << error;
  EXPECT_FALSE(second.Acquire(dir.path(), error));
  EXPECT_EQ(error, "the data folder " + dir.path() +
                       " is locked by another program; another copy of the game may be running");
  EXPECT_FALSE(second.held());
  first.Release();
  EXPECT_TRUE(second.Acquire(dir.path(), error)) << error;
  EXPECT_TRUE(fs::is_empty(dir.path()));  // the claim adds no file
}

}  // namespace
}  // namespace ib
