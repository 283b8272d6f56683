// Starting the game: the start-up scene brings up the database and the services, and a
// shipped database without the rows the game relies on stops the start with a clear message.

#include <filesystem>

#include <SQLiteCpp/SQLiteCpp.h>

#include "TestEngine.h"
#include "app/StartUp.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

class GameStartTest : public test::EngineTest {
 protected:
  GameStartTest() {
    savedShipped_ = Application::shippedDatabasePath;
    savedData_ = Application::persistentDataPath;
    Application::persistentDataPath = dir.path();
    PlayerPrefs::Open(dir.path());
    engine->Templates().AddFolder(Application::contentPath + "/templates");
    engine->Scenes().Register(0, Application::contentPath + "/scenes/startup.json");
  }
  ~GameStartTest() override {
    engine.reset();
    PlayerPrefs::Close();
    Application::shippedDatabasePath = savedShipped_;
    Application::persistentDataPath = savedData_;
  }
  test::TempDir dir;

 private:
  std::string savedShipped_, savedData_;
};

TEST_F(GameStartTest, TheShippedDatabaseStartsTheGame) {
  std::string error;
  ASSERT_TRUE(StartGame(*engine, error)) << error;
  EXPECT_TRUE(std::filesystem::exists(dir.File("cache.tmp")));
}

TEST_F(GameStartTest, AShippedDatabaseWithoutARequiredRowStopsTheStart) {
  std::string broken = dir.File("broken.bytes");
  std::filesystem::copy_file(Application::shippedDatabasePath, broken);
  SQLite::Database(broken, SQLite::OPEN_READWRITE).exec("DELETE FROM UserSettings");
  Application::shippedDatabasePath = broken;
  std::string error;
  EXPECT_FALSE(StartGame(*engine, error));
  EXPECT_NE(error.find("UserSettings"), std::string::npos) << error;
}

}  // namespace
}  // namespace ib
