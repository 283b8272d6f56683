#include "app/StartUp.h"

#include <cstdlib>

#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "persistence/DbManager.h"
#include "persistence/GameLanguage.h"
#include "platform/input/InputScript.h"
#include "services/ServicesManager.h"

namespace ib {

void AddShippedContent(Engine& engine) {
  engine.Templates().AddFolder(Application::contentPath + "/templates");
  engine.Templates().AddFolder(Application::contentPath + "/levels", WhenBroken::SkipThePiece);
  engine.Scenes().Register(0, Application::contentPath + "/scenes/startup.json");
  engine.Scenes().Register(1, Application::contentPath + "/scenes/game.json");
}

bool StartGame(Engine& engine, std::string& error) {
  SceneManager& scenes = engine.Scenes();
  if (!scenes.LoadSceneNow(0)) {
    // A slip inside the scene file is logged and the rest of the scene still runs; only a
    // scene that could not be read at all stops the start.
    if (scenes.activeSceneIndex() != 0) {
      error = "the start-up scene could not be loaded";
      return false;
    }
    Log::Warning("The start-up scene loaded with errors (see above)");
  }
  // The game cannot run on a shipped database that lacks the rows it relies on, nor on a
  // working copy that another program holds or that cannot be read or written.
  DbManager* db = DbManager::get();
  if (!db) {
    error = "the start-up scene has no game database";
    return false;
  }
  if (!db->startUpError().empty()) {
    error = db->startUpError();
    return false;
  }
  // The first start speaks the system's language; --language overrides the stored one.
  UserSettings* user = db->userSettings();
  GameLanguage::ChooseAtStart(*db, user && user->sessionNumber() <= 1,
                              GameLanguage::SystemLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"),
                                                         std::getenv("LANG")));
  ServicesManager::Initialize(engine);
  return true;
}

int FinishStatus() {
  // A script that stopped the run already said why; the run did not do what it was asked.
  return InputScriptPlayer::Failed() ? 1 : 0;
}

}  // namespace ib
