// What the level flow adds to the --dump snapshot: the scene, the level's state and indices,
// the drawing phase and mode, how the level ended, the screen showing, the coins and keys. The stored preferences themselves ("prefs")
// are written by the persistence module.

#include <nlohmann/json.hpp>

#include "creation/DrawManager.h"
#include "flow/GameManager.h"
#include "flow/LevelIndices.h"
#include "flow/UIManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {
namespace {

void WriteFlow(Engine& running, nlohmann::json& out) {
  Engine* engine = &running;
  out["scene"] = engine ? engine->Scenes().activeSceneIndex() : -1;

  GameManager* gm = engine ? GameManager::get() : nullptr;
  DrawManager* dm = gm && gm->drawManager ? gm->drawManager.get()
                                          : (engine ? engine->FindObjectOfType<DrawManager>(true) : nullptr);
  out["gameState"] = EnumName(gm ? gm->currentState : GameState::Menu);
  out["gamePhase"] = EnumName(dm ? dm->currentGamePhase : GamePhase::DRAW_CHARACTER);
  out["drawMode"] = EnumName(DrawManager::currentDrawMode);

  const bool open = PlayerPrefs::IsOpen();
  if (gm) {
    out["level"] = {{"shown", gm->currentFakeLevelIndex},
                    {"slot", gm->currentLevelPrefabIndex},
                    {"real", gm->currentRealLevelIndex}};
  } else {
    // Outside the game scene: what the next level load will read.
    out["level"] = {{"shown", open ? PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1) : 1},
                    {"slot", open ? PlayerPrefs::GetInt(LevelKeys::kLayoutSlot, 0) : 0},
                    {"real", open ? PlayerPrefs::GetInt(LevelKeys::kRunningCount, 0) : 0}};
  }
  // Null while the level is still being played (or outside the game scene).
  if (gm && gm->gameEnded) {
    out["levelResult"] = gm->levelWon ? "won" : "lost";
  } else {
    out["levelResult"] = nullptr;
  }
  // The panel showing (UIManager's names); the start-up scene shows its loading bar.
  if (gm && gm->uIManager) {
    out["screen"] = gm->uIManager->CurrentScreen();
  } else {
    out["screen"] = engine && engine->Scenes().activeSceneIndex() == 0 ? "loading" : "none";
  }
  out["coins"] = open ? PlayerPrefs::GetInt("Coins", 0) : 0;
  out["keys"] = open ? PlayerPrefs::GetInt("CurrentKeys", 0) : 0;
}

const bool kRegistered = (RegisterDumpWriter(WriteFlow), true);

}  // namespace
}  // namespace ib
