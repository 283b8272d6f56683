#include "flow/GameManager.h"

#include <algorithm>

#include "combat/CameraController.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "creation/DrawManager.h"
#include "flow/GameAnalytics.h"
#include "flow/LevelIndices.h"
#include "flow/LevelNavigation.h"
#include "flow/LevelList.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "meta/BossLootController.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/CurrencyManager.h"
#include "meta/KeyPanelController.h"
#include "meta/PowerupsManager.h"
#include "meta/ProgressBarController.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/store/PlayerPrefs.h"
#include "services/FeedbackManager.h"
#include "services/FxManager.h"
#include "services/MaxAdsManager.h"
#include "services/RateGame.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(GameManager);

IB_AT_STARTUP(RegisterGameManagerCalls) {
  RegisterMethod<GameManager, bool>("EndGame", &GameManager::EndGame);
  RegisterMethod<GameManager>("OnFinishLineReached", &GameManager::OnFinishLineReached);
  RegisterMethod<GameManager>("TriggerBossLoot", &GameManager::TriggerBossLoot);
  RegisterMethod<GameManager, bool>("GoToNextLevel", &GameManager::GoToNextLevel);
  RegisterMethod<GameManager>("NextLevelWithoutRestart", &GameManager::NextLevelWithoutRestart);
  RegisterMethod<GameManager>("GoToPreviousLevel", &GameManager::GoToPreviousLevel);
  RegisterMethod<GameManager>("RestartGame", &GameManager::RestartGame);
}

namespace {

void Skipped(const char* what, const char* step) {
  Log::Warning(std::string("(GameManager) no ") + what + ": " + step + " skipped");
}

std::string IndicesText(int shown, int slot, int real) {
  return "Current Fake Level " + std::to_string(shown) + ", Current Level " + std::to_string(slot) +
         ", Real Level " + std::to_string(real);
}

}  // namespace

GameManager::GameManager() = default;
GameManager::~GameManager() = default;

void GameManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("uIManager", uIManager);
  v.Field("progressBar", progressBar);
  v.Field("currencyManager", currencyManager);
  v.Field("fxManager", fxManager);
  v.Field("mainCamera", mainCamera);
  v.Field("drawManager", drawManager);
  v.Field("characterManager", characterManager);
  v.Field("enemyManager", enemyManager);
  v.Field("cameraController", cameraController);
  v.Field("joystick", joystick);
  v.Field("chestSystem", chestSystem);
  v.Field("keyPanelController", keyPanelController);
  v.Field("bossController", bossController);
  v.Field("powerupsManager", powerupsManager);
  v.Field("rateGame", rateGame);
  v.Field("feedbackManager", feedbackManager);
  v.Field("levelParent", levelParent);
  v.Field("groundBoxTemplate", groundBoxTemplate);
  v.Field("levels", levels);
  v.Field("levelList", levelList);
  v.Field("acceleratedTimeScale", acceleratedTimeScale);
  v.Field("slowTimescale", slowTimescale);
}

void GameManager::Awake() {
  originalTimeScale = Time::timeScale();
  LoadLevel();
  levelChrono.emplace();
  levelChrono->Start();
}

void GameManager::Update() {
  if (!Application::isEditor) return;
  if (Input::GetKeyDown(KeyCode::R)) RestartGame();
  if (Input::GetKeyDown(KeyCode::N)) GoToNextLevel(false);
  if (Input::GetKeyDown(KeyCode::B)) GoToPreviousLevel();
  if (Input::GetKey(KeyCode::T)) Time::SetTimeScale(acceleratedTimeScale);
  if (Input::GetKey(KeyCode::Y)) Time::SetTimeScale(slowTimescale);
  if (Input::GetKeyUp(KeyCode::T) || Input::GetKeyUp(KeyCode::Y)) Time::SetTimeScale(originalTimeScale);
}

void GameManager::ReadLevelList() {
  if (!levels.empty() || levelList.empty()) return;
  const std::string file = Application::contentPath + "/" + levelList;
  levels = LevelList::Read(file);
  // The layouts live beside the list; make sure the library knows them.
  if (Engine* e = engine()) {
    bool missing = std::any_of(levels.begin(), levels.end(), [&](auto& l) { return !e->Templates().Has(l.name); });
    if (missing) {
      std::string folder = file.substr(0, file.find_last_of('/'));
      e->Templates().AddFolder(folder, WhenBroken::SkipThePiece);
    }
  }
}

void GameManager::LoadLevel() {
  ReadLevelList();
  const int n = LayoutCount();
  if (n == 0) {
    Log::Error("(GameManager) the level list is empty: no level to load");
    return;
  }
  ReasignateCorrectIndex();

  currentFakeLevelIndex = PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1);
  currentRealLevelIndex = PlayerPrefs::GetInt(LevelKeys::kRunningCount, 0);
  levelLoop = currentRealLevelIndex >= 0 ? currentRealLevelIndex / n : 0;
  currentLevelPrefabIndex = WrapIndex(PlayerPrefs::GetInt(LevelKeys::kLayoutSlot, 0), n);
  // Later passes start at the second layout: the first one introduces the game. A list of
  // one layout has no second one, so it simply plays that one again.
  if (n > 1 && currentLevelPrefabIndex <= 0 && levelLoop >= 1) {
    PlayerPrefs::Batch together;  // the level indices change together or not at all
    PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, 1);
    currentRealLevelIndex = StepIndex(currentRealLevelIndex, 1);
    PlayerPrefs::SetInt(LevelKeys::kRunningCount, currentRealLevelIndex);
    currentLevelPrefabIndex = 1;
  }

  if (progressBar) {
    progressBar->SetupBar(1.0f);
  } else {
    Skipped("progressBar", "setting the required score");
  }

  // A layout that cannot be placed is passed over for the next one in the list, so a broken
  // file never leaves the player in an empty level.
  Node* clone = nullptr;
  for (int tried = 0; tried < n && !clone; ++tried) {
    clone = PlaceLayout(levels[WrapIndex(StepIndex(currentRealLevelIndex, tried), n)]);
  }
  if (!clone) ContentFailure::Report("(GameManager) no layout of the level list can be played (" + levelList + ")");
  currentLevel = clone ? clone->GetComponent<LevelView>() : nullptr;
  // The enemies chase over the ground the layout marks walkable.
  if (clone) BakeLevelNavigation(*clone);

  ServicesManager* services = ServicesManager::get();
  if (services && services->adsManager) {
    services->adsManager->ShowBannerIfNeeded(currentFakeLevelIndex);
  } else {
    Skipped("ad placement rules", "the banner check");
  }
  if (rateGame) {
    rateGame->Init(currentFakeLevelIndex);
  } else {
    Skipped("rateGame", "the rating prompt set-up");
  }
}

Node* GameManager::PlaceLayout(const TemplateRef& layout) {
  Engine* engine = this->engine();
  if (!engine) return nullptr;
  if (!engine->Templates().Has(layout.name)) {
    Log::Error("(GameManager) the level list names " + layout.name + ", which is no layout: playing the next one");
    return nullptr;
  }
  Node* clone = engine->Templates().Instantiate(layout, levelParent.get());
  if (!clone) {
    Log::Error("(GameManager) the layout " + layout.name + " could not be placed: playing the next one");
  } else if (!clone->GetComponent<LevelView>()) {
    Log::Error("(GameManager) the layout " + layout.name + " has no LevelView: playing the next one");
    Destroy(clone);
    clone = nullptr;
  }
  return clone;
}

void GameManager::ReasignateCorrectIndex() {
  const std::string key = LevelKeys::RepairDoneKey();
  if (PlayerPrefs::GetString(key, "No") == "Yes") return;
  // The mark and the repaired indices land together: a repair cut short runs again.
  PlayerPrefs::Batch together;
  PlayerPrefs::SetString(key, "Yes");
  Log::Info("Level indices before the repair: " +
            IndicesText(PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1), PlayerPrefs::GetInt(LevelKeys::kLayoutSlot, 0),
                        PlayerPrefs::GetInt(LevelKeys::kRunningCount, 0)));
  const int shown = PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1);
  currentFakeLevelIndex = shown;
  const LevelSlot fixed = ReplayWins(shown, LayoutCount());
  PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, fixed.slot);
  PlayerPrefs::SetInt(LevelKeys::kRunningCount, fixed.real);
  Log::Info("Level indices after the repair: " + IndicesText(shown, fixed.slot, fixed.real));
}

std::string GameManager::LevelEventName() const {
  return GameAnalytics::LevelEventName(currentFakeLevelIndex, currentLevelPrefabIndex);
}

void GameManager::SetState(GameState state) { currentState = state; }

void GameManager::EndGame(bool win) {
  // Set before anything else: an enemy that ends the level while the kill-all below runs
  // calls back in here, and that call must find the level already ended.
  if (gameEnded) return;
  gameEnded = true;
  levelWon = win;
  SetState(GameState::Results);

  if (win) {
    FeedbackManager::PlaySuccessHaptic();
    GameAnalytics::LevelPassed(LevelEventName());
    DrawManager::SetLostLastGame(false);
    if (enemyManager) {
      enemyManager->KillAllEnemies();
    } else {
      Skipped("enemyManager", "killing the remaining enemies");
    }
  } else {
    FeedbackManager::PlayFailureHaptic();
    DrawManager::SetLostLastGame(true);
    GameAnalytics::LevelFailed(LevelEventName());
  }

  if (!drawManager) {
    Skipped("drawManager", "the play time events");
  } else if (drawManager->chrono) {
    drawManager->chrono->Stop();
    const double spent = drawManager->chrono->Elapsed();
    const std::string word = GameAnalytics::PhaseWord(GamePhase::PLAYING);
    Log::Info("Spent time on phase " + word + ": " + GameAnalytics::FormatNumber(spent));
    GameAnalytics::PhaseTime(GamePhase::PLAYING, spent, currentFakeLevelIndex, LevelEventName());
  }

  if (powerupsManager) {
    powerupsManager->RemoveAllPowerups();
  } else {
    Skipped("powerupsManager", "stopping the power-ups");
  }

  StartSequence(ResultsSequence(win));

  if (characterManager) {
    characterManager->ShowCelebration(win);
  } else {
    Skipped("characterManager", "the hero's celebration");
  }
}

Task GameManager::ResultsSequence(bool win) {
  if (win) {
    if (fxManager) {
      fxManager->MakeFinalConfettiExplosion();
    } else {
      Skipped("fxManager", "the confetti");
    }
  }
  // Real time: the results come even while the game is paused or slowed down.
  co_await WaitRealtime(0.5f);
  if (uIManager) {
    uIManager->ShowResultsPanel(win);
  } else {
    Skipped("uIManager", "the results screen");
  }
}

void GameManager::OnFinishLineReached() { EndGame(true); }

void GameManager::TriggerBossLoot() {
  // A boss that dies after the hero did must not open a reward on a lost level.
  if (gameEnded) return;
  if (enemyManager) {
    enemyManager->KillAllEnemies();
  } else {
    Skipped("enemyManager", "killing the remaining enemies");
  }
  StartSequence(BossLootSequence());
}

Task GameManager::BossLootSequence() {
  co_await Wait(0.5f);
  // The hero may have died during the wait: a lost level shows no loot.
  if (gameEnded) co_return;
  if (bossController) {
    bossController->SetupAndShow();
  } else {
    Skipped("bossController", "the boss loot screen");
  }
}

void GameManager::NextLevelWithoutRestart() {
  PlayerPrefs::Batch together;  // the level indices change together or not at all
  PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, StepIndex(currentLevelPrefabIndex, 1));
  PlayerPrefs::SetInt(LevelKeys::kShownLevel, StepIndex(currentFakeLevelIndex, 1));
  PlayerPrefs::SetInt(LevelKeys::kRunningCount, StepIndex(currentRealLevelIndex, 1));
}

void GameManager::GoToNextLevel(bool dontAddLevels) {
  // The scene is already on its way out; a second request would skip a level.
  if (levelChangeRequested_) {
    Log::Warning("(GameManager) a level change is already under way; GoToNextLevel ignored");
    return;
  }
  levelChangeRequested_ = true;
  if (!dontAddLevels) NextLevelWithoutRestart();
  if (levelChrono) {
    levelChrono->Stop();
    GameAnalytics::TotalLevelTime(LevelEventName(), levelChrono->Elapsed());
  }
  RestartGame();
}

void GameManager::GoToPreviousLevel() {
  if (levelChangeRequested_) {
    Log::Warning("(GameManager) a level change is already under way; GoToPreviousLevel ignored");
    return;
  }
  levelChangeRequested_ = true;
  currentLevelPrefabIndex = std::max(0, StepIndex(currentLevelPrefabIndex, -1));
  {
    PlayerPrefs::Batch together;  // the level indices change together or not at all
    PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, currentLevelPrefabIndex);
    PlayerPrefs::SetInt(LevelKeys::kShownLevel, std::max(1, StepIndex(currentFakeLevelIndex, -1)));
    PlayerPrefs::SetInt(LevelKeys::kRunningCount, std::max(0, StepIndex(currentRealLevelIndex, -1)));
  }
  RestartGame();
}

void GameManager::RestartGame() {
  Engine* engine = this->engine();
  const int active = engine ? engine->Scenes().activeSceneIndex() : -1;
  if (active < 0) {
    Log::Warning("(GameManager) no scene is loaded: nothing to reload");
    return;
  }
  engine->Scenes().LoadScene(active);
}

float GameManager::CurrentXLimit() const {
  return XLimitOf(currentLevel ? currentLevel->levelRewardMultiplier : 0);
}

float GameManager::XLimitOf(int multiplier) {
  if (multiplier == 5) return 1.14f;
  if (multiplier == 4) return 1.71f;
  return 2.68f;
}

}  // namespace ib
