#include "app/StartUp.h"

#include "platform/core/Engine.h"
#include "platform/core/SceneManager.h"

namespace ib {

bool StartGame(Engine& engine, std::string& error) {
  if (!engine.Scenes().LoadSceneNow(0)) {
    error = "the start-up scene could not be loaded";
    return false;
  }
  return true;
}

int FinishStatus() { return 0; }

}  // namespace ib
