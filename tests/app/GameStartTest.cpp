// Starting the game: the start-up scene brings up the database and the services, and a
// shipped database without the rows the game relies on stops the start with a clear message.

#include <cstdlib>
#include <filesystem>

#include <SQLiteCpp/SQLiteCpp.h>

#include "TestEngine.h"
#include "app/StartUp.h"
#include "persistence/DbManager.h"
#include "persistence/GameLanguage.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

// Runs StartGame on an engine that knows the shipped templates and start-up scene, with a
// temporary folder as the player's data. The data and shipped database paths, the open preference
// store and the requested language are shared by the whole process, so what a test changes is put
// back afterwards. Tests that need a second start call NewEngine, which keeps the folder and with
// it whatever the previous start stored.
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
  // The engine goes first, while the preference store is still open and the paths still lead to
  // the test's folder.
  ~GameStartTest() override {
    engine.reset();
    PlayerPrefs::Close();
    Application::shippedDatabasePath = savedShipped_;
    Application::persistentDataPath = savedData_;
  }
  // A new run of the program on the same data folder.
  void NewEngine() {
    // Without this reset the assignment below would build the new engine while the old one still
    // existed.
    engine.reset();
    engine = std::make_unique<Engine>();
    engine->Templates().AddFolder(Application::contentPath + "/templates");
    engine->Scenes().Register(0, Application::contentPath + "/scenes/startup.json");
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

TEST_F(GameStartTest, TheFirstStartSpeaksTheSystemsLanguageAndLaterOnesKeepTheStoredOne) {
  // The environment variables that can name the system's language; had tells a variable set to
  // nothing from one not set at all.
  struct Env {
    const char* name;
    std::string saved;
    bool had;
  } env[] = {{"LC_ALL", "", false}, {"LC_MESSAGES", "", false}, {"LANG", "", false}};
  for (auto& e : env) {
    // The value is copied before unsetenv, which may invalidate the pointer getenv returned.
    if (const char* v = std::getenv(e.name)) e.saved = v, e.had = true;
    unsetenv(e.name);
  }
  setenv("LANG", "ru_RU.UTF-8", 1);
  const std::string savedRequest = GameLanguage::requested;
  GameLanguage::requested.clear();
  std::string error;
  ASSERT_TRUE(StartGame(*engine, error)) << error;
  EXPECT_EQ(DbManager::get()->userSettings()->language(), "ru");
  EXPECT_EQ(DbManager::get()->Localize("PAUSED"), "ПАУЗА");

  // The player picks another language; the next start keeps it whatever the system says.
  DbManager::get()->userSettings()->SetLanguage("it");
  // LC_ALL outranks LANG, so the system now clearly asks for Japanese and only the stored choice
  // can give "it".
  setenv("LC_ALL", "ja_JP.UTF-8", 1);
  NewEngine();
  ASSERT_TRUE(StartGame(*engine, error)) << error;
  EXPECT_EQ(DbManager::get()->userSettings()->language(), "it");

  // --language wins over both.
  GameLanguage::requested = "cat";
  NewEngine();
  ASSERT_TRUE(StartGame(*engine, error)) << error;
  EXPECT_EQ(DbManager::get()->Localize("PAUSED"), "EN PAUSA");

  GameLanguage::requested = savedRequest;
  for (auto& e : env) {
    if (e.had) {
      setenv(e.name, e.saved.c_str(), 1);
    } else {
      unsetenv(e.name);
    }
  }
}

TEST_F(GameStartTest, AShippedDatabaseWithoutARequiredRowStopsTheStart) {
  std::string broken = dir.File("broken.bytes");
  std::filesystem::copy_file(Application::shippedDatabasePath, broken);
  // The database object is a temporary: it closes at the end of this statement, before StartGame
  // reads the file.
  SQLite::Database(broken, SQLite::OPEN_READWRITE).exec("DELETE FROM UserSettings");
  Application::shippedDatabasePath = broken;
  std::string error;
  EXPECT_FALSE(StartGame(*engine, error));
  EXPECT_NE(error.find("UserSettings"), std::string::npos) << error;
}

}  // namespace
}  // namespace ib
