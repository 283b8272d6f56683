/*
 * Runs the whole game inside a test and steers it by touch. A start installs the plug-ins and
 * content on the engine, boots the game and steps frames until the game scene is up. The input
 * helpers then hand touches to the engine's InputSystem and run the frames in which they play out,
 * so each returns with time already advanced. Queries read the managers, the widget tree and the
 * log. Several statics outlive an engine, so construction, destruction and a new run each put them
 * back.
 */
#include "GameScenario.h"

#include <cstdlib>

#include <nlohmann/json.hpp>

#include "app/StartUp.h"
#include "persistence/DbManager.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/input/Input.h"
#include "platform/input/InputScript.h"
#include "platform/input/InputSystem.h"
#include "platform/media/Haptics.h"
#include "platform/net/Analytics.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderSystem.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UiTree.h"

namespace ib::test {

GameScenario::GameScenario() {
  savedSettings = CustomSettings::GameSettings::Get();
  Application::persistentDataPath = dir.path();
  EXPECT_TRUE(PlayerPrefs::Open(dir.path()));
  Haptics::ClearRecord();
  Audio::ClearRecord();
  Analytics::ClearEvents();
  InputScriptPlayer::ResetFailure();
  DrawManager::currentDrawMode = DrawMode::RIGGING;
  DrawManager::lostLastGame = false;
  CharacterManager::previousDefender = nullptr;
}

// The engine is dropped here by hand because it belongs to the base class: left alone, it would
// outlive both the open PlayerPrefs and the temporary folder.
GameScenario::~GameScenario() {
  CustomSettings::GameSettings::Get() = savedSettings;
  CharacterManager::previousDefender = nullptr;
  DrawManager::currentDrawMode = DrawMode::RIGGING;
  DrawManager::lostLastGame = false;
  engine.reset();
  Input::State().Reset();
  PlayerPrefs::Close();
  Application::persistentDataPath.clear();
}

bool GameScenario::StartGame(int shownLevel, DrawMode mode) {
  RunOptions options;
  options.noRender = true;
  options.level = shownLevel;
  options.ads = adsMode;
  InstallPlugins(*engine, options);
  AddShippedContent(*engine);
  std::string error;
  if (!ib::StartGame(*engine, error)) {
    ADD_FAILURE() << error;
    return false;
  }
  // Set once start-up has succeeded but before frames are run towards the game scene. With no
  // DbManager the mode is left unset.
  if (DbManager* db = DbManager::get()) db->SetRemoteSetting("Autorig_Enabled", mode == DrawMode::FREE ? "Yes" : "No");
  // Waits for both the scene index and its GameManager, for at most 600 frames, ten game seconds
  // at 60 a second.
  for (int i = 0; i < 600 && !(engine->Scenes().activeSceneIndex() == 1 && GameManager::get()); ++i) RunFrames(1);
  RunFrames(2);
  return GameManager::get() != nullptr && DrawManager::get() != nullptr;
}

bool GameScenario::RunUntil(const std::function<bool()>& done, float seconds) {
  // The condition is asked before each frame, so one that already holds costs no frames. 0.5
  // seconds allows 30 frames. It is asked once more on return, so it should have no side effects.
  for (int i = 0; i < static_cast<int>(seconds * 60.0f) && !done(); ++i) RunFrames(1);
  return done();
}

std::string GameScenario::Screen() {
  nlohmann::json out;
  WriteDump(*engine, out);
  return out["screen"];
}

Picture GameScenario::TakePicture(const std::string& name) {
  RunFrames(1);
  Picture p = engine->GetSystem<RenderSystem>()->CaptureScreen();
  // This local hides the fixture's own temporary folder. An empty variable counts as unset.
  if (const char* dir = std::getenv("INKBRAWL_SHOTS_DIR"); dir && *dir) {
    EXPECT_TRUE(p.WritePng(std::string(dir) + "/" + name + ".png"));
  }
  return p;
}

void GameScenario::NewRun() {
  // Destroying the old engine first matters: assigning the new one directly would build it while
  // the old one still lived. PlayerPrefs and the folder stay as they are, so saved progress
  // carries over.
  engine.reset();
  Input::State().Reset();
  CharacterManager::previousDefender = nullptr;
  DrawManager::currentDrawMode = DrawMode::RIGGING;
  DrawManager::lostLastGame = false;
  engine = std::make_unique<Engine>();
}

void GameScenario::TapToStart() {
  Tap("TapToStartButton");
  // Gives up quietly after 120 frames. The manager is looked up afresh on each pass because it may
  // still be null.
  for (int i = 0; i < 120; ++i) {
    UIManager* ui = game() ? game()->uIManager.get() : nullptr;
    if (ui && ui->initialSetupComplete) break;
    RunFrames(1);
  }
  RunFrames(2);
}

void GameScenario::Tap(const std::string& widget) {
  auto* input = engine->GetSystem<InputSystem>();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->TapWidget(widget)) << widget;
  RunFrames(4);
  RunSeconds(0.3f);
}

void GameScenario::DrawAndSendHero(float settleSeconds) {
  TapToStart();
  DrawAndSendStartedHero(settleSeconds);
}

void GameScenario::DrawAndSendStartedHero(float settleSeconds) {
  // The trunk comes first, then arms and legs, each limb starting 0.01 to one side of the trunk's
  // line.
  Stroke({{0.5f, 0.28f}, {0.5f, 0.40f}, {0.5f, 0.52f}}, 18);
  Stroke({{0.49f, 0.31f}, {0.36f, 0.36f}, {0.24f, 0.42f}});
  Stroke({{0.51f, 0.31f}, {0.64f, 0.36f}, {0.76f, 0.42f}});
  Stroke({{0.49f, 0.53f}, {0.40f, 0.66f}, {0.32f, 0.80f}});
  Stroke({{0.51f, 0.53f}, {0.60f, 0.66f}, {0.68f, 0.80f}});
  Tap("GoToRiggingButton");
  if (draw()->currentGamePhase == GamePhase::DRAW_WEAPON) {
    EXPECT_TRUE(engine->GetSystem<InputSystem>()->StrokeWidget("WeaponDrawPanel", {{0.4f, 0.3f}, {0.5f, 0.5f}, {0.6f, 0.7f}}, 12));
    // The stroke's 12 frames plus the same 4 spare ones that Stroke allows.
    RunFrames(16);
  }
  // A level without a weapon sends the hero with the rigging.
  if (WidgetActive("CreateAndStartPlayingButton")) Tap("CreateAndStartPlayingButton");
  ASSERT_NE(characters()->currentGroundDefender.get(), nullptr);
  RunSeconds(settleSeconds);
}

void GameScenario::Stroke(const std::vector<glm::vec2>& points, int frames) {
  auto* input = engine->GetSystem<InputSystem>();
  ASSERT_NE(input, nullptr);
  EXPECT_TRUE(input->StrokeWidget("DrawPanel", points, frames));
  RunFrames(frames + 4);
}

void GameScenario::Drag(glm::vec2 from, glm::vec2 to, int frames) {
  auto* input = engine->GetSystem<InputSystem>();
  ASSERT_NE(input, nullptr);
  input->TouchDown(from);
  RunFrames(1);
  for (int k = 1; k <= frames; ++k) {
    // With 12 frames, step 3 is a quarter of the way and step 12 lands exactly on the end point.
    // Zero frames skips the loop, so nothing divides by zero.
    input->TouchMove(from + (to - from) * (static_cast<float>(k) / static_cast<float>(frames)));
    RunFrames(1);
  }
  input->TouchUp(to);
  RunFrames(3);
}

void GameScenario::DropMarker(const std::string& button, glm::vec2 at) { Drag(WidgetCentre(button), at); }

glm::vec2 GameScenario::ScreenOf(const glm::vec3& world) const {
  DrawManager* dm = draw();
  Camera* cam = dm ? dm->cam.get() : nullptr;
  if (!cam) return glm::vec2(0.0f);
  return glm::vec2(cam->WorldToScreenPoint(world));
}

glm::vec2 GameScenario::PanelPoint(glm::vec2 fraction) const {
  RectTransform* rt = UiTree::FindWidget("DrawPanel");
  if (!rt) return glm::vec2(0.0f);
  UiRect r = rt->rect();
  // The fraction is scaled in the panel's local space before conversion: with min (-200, -300) and
  // size (400, 600), (0.5, 0.25) gives local (0, -150).
  return rt->LocalToScreen().Apply(r.min + fraction * r.size);
}

glm::vec2 GameScenario::WidgetCentre(const std::string& widget) const {
  RectTransform* rt = UiTree::FindWidget(widget);
  if (!rt) {
    ADD_FAILURE() << "no widget " << widget;
    return glm::vec2(0.0f);
  }
  return rt->LocalToScreen().Apply(rt->rect().center());
}

bool GameScenario::WidgetActive(const std::string& widget) const { return UiTree::FindWidget(widget) != nullptr; }

StickmanDefender* GameScenario::Hero() const {
  CharacterManager* cm = characters();
  if (!cm) return nullptr;
  // The hero already sent takes precedence; the result is null when neither exists.
  return cm->currentGroundDefender ? cm->currentGroundDefender.get() : cm->currentDefender.get();
}

int GameScenario::AttachPointOf(const MonsterBodyPart& part) const {
  StickmanDefender* hero = Hero();
  return hero ? hero->AttachPointIndexOf(part.node()) : -1;
}

int GameScenario::CountLog(const std::string& text) const {
  int n = 0;
  // The whole text must match, so a line that merely contains it is not counted.
  for (auto& line : log.Lines()) n += line.text == text ? 1 : 0;
  return n;
}

}  // namespace ib::test
