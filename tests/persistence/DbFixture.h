#pragma once
// A data folder, a private copy of the built shipped database, the preference store, and two
// numbered scenes whose loads are counted, for tests of the game database.

#include <SQLiteCpp/SQLiteCpp.h>

#include <filesystem>
#include <string>

#include "TestEngine.h"
#include "persistence/DbManager.h"
#include "platform/core/Application.h"
#include "platform/core/Node.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"

namespace ib::test {

class DbFixture : public EngineTest {
 protected:
  DbFixture() {
    namespace fs = std::filesystem;
    savedData = Application::persistentDataPath;
    savedShipped = Application::shippedDatabasePath;
    savedVersion = Application::version;
    shippedPath = shipped.File("database.bytes");
    fs::copy_file(BuiltDatabase(), shippedPath);
    Application::persistentDataPath = data.path();
    Application::shippedDatabasePath = shippedPath;
    Application::version = "14.0";
    PlayerPrefs::Open(data.path());
    engine->Scenes().Register(0, [this](Engine&) { ++scene0Loads; });
    engine->Scenes().Register(1, [this](Engine&) { ++scene1Loads; });
    engine->Scenes().LoadSceneNow(1);
    scene1Loads = 0;
  }
  ~DbFixture() override {
    engine.reset();
    PlayerPrefs::Close();
    Application::persistentDataPath = savedData;
    Application::shippedDatabasePath = savedShipped;
    Application::version = savedVersion;
  }

  static std::string BuiltDatabase() { return INKBRAWL_BINARY_DIR "/content/database.bytes"; }
  std::string WorkingCopy() const { return data.File("cache.tmp"); }

  // Runs SQL on the shipped copy (to stand for another build's contents).
  void ChangeShipped(const std::string& sql) {
    SQLite::Database db(shippedPath, SQLite::OPEN_READWRITE);
    db.exec(sql);
  }
  // Makes the working copy now, as an earlier run left it, changed by the SQL.
  void PrepareWorkingCopy(const std::string& sql) {
    std::filesystem::copy_file(shippedPath, WorkingCopy(), std::filesystem::copy_options::overwrite_existing);
    if (sql.empty()) return;
    SQLite::Database db(WorkingCopy(), SQLite::OPEN_READWRITE);
    db.exec(sql);
  }
  // One value read straight from the working copy file.
  std::string Read(const std::string& sql) const {
    SQLite::Database db(WorkingCopy(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getString();
  }
  double ReadNumber(const std::string& sql) const {
    SQLite::Database db(WorkingCopy(), SQLite::OPEN_READONLY);
    return db.execAndGet(sql).getDouble();
  }

  // Creates the database component (with its wrapper), as a scene does; its version check runs.
  template <class T = DbManager>
  T* Start(float minVersionToResetDB = 13.0f) {
    Node* n = engine->CreateNode("Database");
    n->SetActive(false);
    n->AddComponent<SQLManager>();
    T* db = n->AddComponent<T>();
    if constexpr (std::is_base_of_v<DbManager, T>) db->minVersionToResetDB = minVersionToResetDB;
    n->SetActive(true);
    return db;
  }

  TempDir data, shipped;
  std::string shippedPath, savedData, savedShipped, savedVersion;
  int scene0Loads = 0, scene1Loads = 0;
};

}  // namespace ib::test
