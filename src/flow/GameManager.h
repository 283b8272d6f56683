#pragma once
// The level controller. One level is one life of the game scene: the controller is created
// with the scene, reads the three stored level indices, clones the level layout, and ends the
// level once (EndGame). Every change of level reloads the scene; only the preference store
// and a few statics of other controllers survive.
//
// The layout list is `levels`, in order of play. A scene may list it; when it does not, it is
// read from the list file `levelList` (content/levels/levels.json by default).
//
// The editor-only keys work only when Application::isEditor is set: R reloads, N advances,
// B goes back, T held runs the game fast and Y held slowly (releasing restores the time
// scale). The free-coins key is left out: coins belong to the currency manager.

#include <optional>
#include <string>
#include <vector>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"
#include "platform/core/Singleton.h"
#include "platform/core/Time.h"

namespace ib {

class UIManager;
class ProgressBarController;
class CurrencyManager;
class FxManager;
class DrawManager;
class CharacterManager;
class EnemyController;
class CameraController;
class ChestSystemUltimate;
class KeyPanelController;
class BossLootController;
class PowerupsManager;
class RateGame;
class FeedbackManager;
class LevelView;

class GameManager : public Component {
  IB_COMPONENT(GameManager)
  IB_SINGLETON(GameManager)
 public:
  // Out of line, so the references to the other controllers need only their declarations here.
  GameManager();
  ~GameManager() override;

  // The scene's other controllers.
  Ref<UIManager> uIManager;
  Ref<ProgressBarController> progressBar;
  Ref<CurrencyManager> currencyManager;
  Ref<FxManager> fxManager;
  Ref<Node> mainCamera;
  Ref<DrawManager> drawManager;
  Ref<CharacterManager> characterManager;
  Ref<EnemyController> enemyManager;
  Ref<CameraController> cameraController;
  Ref<Node> joystick;
  Ref<ChestSystemUltimate> chestSystem;
  Ref<KeyPanelController> keyPanelController;
  Ref<BossLootController> bossController;
  Ref<PowerupsManager> powerupsManager;
  Ref<RateGame> rateGame;
  Ref<FeedbackManager> feedbackManager;
  // The ground box every GroundBoxPlaceholder of a layout takes.
  TemplateRef groundBoxTemplate;
  // Where the layout clone goes (the scene root when empty).
  Ref<Node> levelParent;

  // The layout templates in order of play, and the file they come from when the scene
  // lists none (relative to the content folder).
  std::vector<TemplateRef> levels;
  std::string levelList = "levels/levels.json";

  // The shown level of a fresh start (and of a scene without a level controller).
  static constexpr int kFirstShownLevel = 1;

  Ref<LevelView> currentLevel;
  GameState currentState = GameState::Menu;
  int currentFakeLevelIndex = kFirstShownLevel;  // the shown level
  int currentRealLevelIndex = 0;   // the running slot count
  int currentLevelPrefabIndex = 0; // the layout slot
  int levelLoop = 0;               // complete passes through the list behind
  bool gameEnded = false;
  // The outcome EndGame was called with (meaningful once gameEnded is set).
  bool levelWon = false;
  // The whole time spent in this level scene.
  std::optional<Stopwatch> levelChrono;
  float originalTimeScale = 1.0f;
  float acceleratedTimeScale = 4.0f;
  float slowTimescale = 0.25f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // The editor-only keys.
  void Update() override;

  // Repairs the stored indices (once per application version), picks the layout of this
  // level and clones it into the scene.
  void LoadLevel();
  // Replays the wins of the shown level against the current layout list, so the slot and the
  // running count agree with it after an update changed the list. Runs once per version.
  void ReasignateCorrectIndex();
  // Moves the level to another state: Playing when the hero is sent, Results when it ends.
  void SetState(GameState state);
  // Ends the level with this outcome; only the first call counts.
  void EndGame(bool win);
  // The hero reached the finish: the level is won.
  void OnFinishLineReached();
  // The boss died: kill the rest and open the boss loot screen half a second later.
  void TriggerBossLoot();
  // Advances the stored indices (unless dontAddLevels) and reloads the scene.
  void GoToNextLevel(bool dontAddLevels);
  // Advances the stored indices without reloading.
  void NextLevelWithoutRestart();
  // Steps the stored indices back one level and reloads.
  void GoToPreviousLevel();
  // Plays the same level again (reloads the scene, indices untouched).
  void RestartGame();
  // True in the first pass through the layout list (the on-screen hints show only then).
  bool IsFirstLoop() const { return levelLoop == 0; }
  // How far crates may scatter their coins sideways on this layout.
  float CurrentXLimit() const;
  // That limit for a layout of this reward multiplier.
  static float XLimitOf(int rewardMultiplier);
  // The level's analytics name (Level_007_r6).
  std::string LevelEventName() const;
  // The number of layouts in the list.
  int LayoutCount() const { return static_cast<int>(levels.size()); }

 private:
  Task ResultsSequence(bool win);
  Task BossLootSequence();
  void ReadLevelList();
  // The layout placed under the level parent; null (logged) when it cannot be played.
  Node* PlaceLayout(const TemplateRef& layout);
  bool levelChangeRequested_ = false;
};

}  // namespace ib
