/*
 * Builds a small game world for the flow tests: a scene registered under index 1 with bare
 * controllers and a GameManager wired to them. A test first fills the layout list, directly or
 * through the helpers, and then loads the scene, because the builder reads the list and the
 * optional hooks at load time. Preferences, settings, version, input and the lost-game flag are
 * process-wide, so the constructor and destructor reset or restore them around every test. The
 * remaining helpers step through levels and read back stored indices, log lines and analytics
 * events.
 */
#include "FlowTest.h"

#include "combat/CameraController.h"
#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "creation/DrawManager.h"
#include "flow/LevelIndices.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "meta/BossLootController.h"
#include "meta/ChestSystemUltimate.h"
#include "meta/CurrencyManager.h"
#include "meta/KeyPanelController.h"
#include "meta/PowerupsManager.h"
#include "meta/ProgressBarController.h"
#include "platform/core/Application.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/media/Haptics.h"
#include "platform/net/Analytics.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/tween/TweenSystem.h"
#include "services/FeedbackManager.h"
#include "services/FxManager.h"
#include "services/RateGame.h"

namespace ib::test {

// Lets GoogleTest print the three numbers when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const Stored& s) {
  return out << "{shown " << s.shown << ", slot " << s.slot << ", real " << s.real << "}";
}

FlowTest::FlowTest() {
  // EXPECT and not ASSERT, because a fatal assertion returns from the function and cannot be used
  // in a constructor.
  EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
  PlayerPrefs::DeleteAll();
  Application::persistentDataPath = dir.path();
  // Tests write straight into the shared settings, so a copy is kept for the destructor to put
  // back.
  savedSettings = CustomSettings::GameSettings::Get();
  savedVersion = Application::version;
  Analytics::ClearEvents();
  Haptics::ClearRecord();
  DrawManager::lostLastGame = false;
  engine->AddSystem(std::make_unique<TweenSystem>());

  // Runs on every load of scene 1, not once, so a test that loads the game again gets new
  // controllers and the layouts and hooks as they are at that moment.
  engine->Scenes().Register(1, [this](Engine& e) {
    auto controller = [&](const char* name) { return e.CreateNode(name); };
    Node* canvas = controller("Canvas");
    auto* ui = canvas->AddComponent<UIManager>();
    auto* bar = controller("ProgressBar")->AddComponent<ProgressBarController>();
    auto* coins = controller("Coins")->AddComponent<CurrencyManager>();
    auto* fx = controller("Fx")->AddComponent<FxManager>();
    auto* feedback = fx->node()->AddComponent<FeedbackManager>();
    Node* camera = controller("Main Camera");
    auto* cameraController = camera->AddComponent<CameraController>();
    auto* draw = controller("DrawManager")->AddComponent<DrawManager>();
    auto* characters = controller("CharacterManager")->AddComponent<CharacterManager>();
    auto* enemies = controller("EnemyController")->AddComponent<EnemyController>();
    auto* chest = controller("ChestRoom")->AddComponent<ChestSystemUltimate>();
    auto* keys = controller("KeyPanel")->AddComponent<KeyPanelController>();
    auto* boss = controller("BossLoot")->AddComponent<BossLootController>();
    auto* powerups = controller("PowerupsManager")->AddComponent<PowerupsManager>();
    auto* rate = controller("RateGame")->AddComponent<RateGame>();
    // Comes before the manager is added, so whatever a test puts in here already exists when the
    // GameManager wakes.
    if (extraSceneSetup) extraSceneSetup(e);

    // Built outside the scene so its fields are set before it wakes up and loads the level.
    auto root = std::make_unique<Node>("GameManager");
    auto* gm = root->AddComponent<GameManager>();
    gm->uIManager = ui;
    gm->progressBar = bar;
    gm->currencyManager = coins;
    gm->fxManager = fx;
    gm->mainCamera = camera;
    gm->drawManager = draw;
    gm->characterManager = characters;
    gm->enemyManager = enemies;
    gm->cameraController = cameraController;
    gm->chestSystem = chest;
    gm->keyPanelController = keys;
    gm->bossController = boss;
    gm->powerupsManager = powerups;
    gm->rateGame = rate;
    gm->feedbackManager = feedback;
    // Copied at load time: changing the layouts afterwards has no effect until the next load.
    for (auto& name : layouts) gm->levels.push_back({name});
    // Runs after all the wiring, so a test can override any field set above, including setting a
    // controller to null.
    if (configureManager) configureManager(*gm);
    e.AddToScene(std::move(root));
  });
}

FlowTest::~FlowTest() {
  CustomSettings::GameSettings::Get() = savedSettings;
  Application::version = savedVersion;
  Application::persistentDataPath.clear();
  Application::isEditor = false;
  Input::State().Reset();
  DrawManager::lostLastGame = false;
  // Destroyed by hand before the store is closed. Left to the member destructors, the engine would
  // go only after this body, when components could no longer reach the preferences.
  engine.reset();
  PlayerPrefs::Close();
}

void FlowTest::AddLayout(std::unique_ptr<Node> root) {
  // The name is copied first because root is moved away on the next line, while the list still
  // needs the name.
  std::string name = root->name();
  engine->Templates().Add(name, std::move(root));
  layouts.push_back(name);
}

// Adds plain layouts named Layout_0 to Layout_(n-1) to those already listed; it does not replace
// them.
void FlowTest::UseLayouts(int n) {
  for (int i = 0; i < n; ++i) {
    auto root = std::make_unique<Node>("Layout_" + std::to_string(i));
    root->AddComponent<LevelView>();
    AddLayout(std::move(root));
  }
}

GameManager* FlowTest::LoadGame() {
  engine->Scenes().LoadSceneNow(1);
  return GameManager::get();
}

// Returns the manager anew because the frame may carry out a scene change, after which a pointer
// from before it is stale.
GameManager* FlowTest::NextFrame() {
  RunFrames(1);
  return GameManager::get();
}

// Ends the level as won before moving on, then lets one frame pass for the move to take effect.
// Use the returned manager, not an earlier one.
GameManager* FlowTest::WinAndAdvance() {
  GameManager* gm = GameManager::get();
  gm->EndGame(true);
  gm->GoToNextLevel(false);
  return NextFrame();
}

// Missing keys read as 1, 0, 0, the values of a player who has not started: shown levels count
// from 1, the other two from 0.
Stored FlowTest::StoredIndices() {
  return {PlayerPrefs::GetInt(LevelKeys::kShownLevel, 1), PlayerPrefs::GetInt(LevelKeys::kLayoutSlot, 0),
          PlayerPrefs::GetInt(LevelKeys::kRunningCount, 0)};
}

// Also sets the repair mark, so the next load takes these numbers as they are.
void FlowTest::StoreIndices(int shown, int slot, int real) {
  PlayerPrefs::SetInt(LevelKeys::kShownLevel, shown);
  PlayerPrefs::SetInt(LevelKeys::kLayoutSlot, slot);
  PlayerPrefs::SetInt(LevelKeys::kRunningCount, real);
  PlayerPrefs::SetString(LevelKeys::RepairDoneKey(), "Yes");
}

// An empty string means there is no manager or no level placed, so tests can compare names without
// a null check.
std::string FlowTest::PlayedLayout() const {
  GameManager* gm = GameManager::get();
  return gm && gm->currentLevel ? gm->currentLevel->node()->name() : "";
}

// Matches the whole line, not a part of it, so the text must include any arguments in brackets.
int FlowTest::LogCount(const std::string& text) const {
  int n = 0;
  for (auto& line : log.Lines()) n += line.text == text ? 1 : 0;
  return n;
}

int FlowTest::LogCount(LogLevel level) const {
  int n = 0;
  for (auto& line : log.Lines()) n += line.level == level ? 1 : 0;
  return n;
}

// Names of the events of one kind in the order they were sent; the size of the result doubles as
// their count.
std::vector<std::string> FlowTest::EventNames(const std::string& op) {
  std::vector<std::string> out;
  for (auto& e : Analytics::Events()) {
    if (e.op == op) out.push_back(e.name);
  }
  return out;
}

}  // namespace ib::test
