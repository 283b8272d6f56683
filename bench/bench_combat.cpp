// One frame of game logic with the hero in play: the shipped game on shown level 2, a stick
// figure with a drawn weapon sent in through the input layer, with 50 shots in flight - every
// tick (physics steps, the hero's search and aim, shots, targets, tweens, sequences), no
// rendering. BM_HeroCombatFrame: the hero stands among 10 bullseyes and shoots them.
// BM_GameFrame/N: N enemies of every kind in turn (kEnemyMix) go for the hero while it shoots
// them: stickmen chase it over the navigation surface, boxers punch, pushers charge, jumpers
// leap, moles dig, blobs walk, shooters fire their volleys, flyers patrol and chase, bombs chase
// and arm, plants sway and bite. They shrug the shots off, bombs never blow, flyers drop no
// minions and the hero never falls, so the fight stays the same size.
// BM_GameFramePowerups/N: stickmen as in BM_GameFrame with the fireball ring, the triple shot
// and the coin magnet running at once (for as long as the measure lasts), the magnet pulling
// ten coins.

#include <filesystem>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "app/StartUp.h"
#include "combat/CharacterManager.h"
#include "combat/Projectile.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemy.h"
#include "combat/StickmanEnemyAerial.h"
#include "combat/StickmanEnemyBomb.h"
#include "combat/TargetController.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "meta/Powerup.h"
#include "meta/PowerupsManager.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/Rigidbody.h"
#include "platform/store/PlayerPrefs.h"

namespace {

constexpr int kTargets = 10;
constexpr int kShots = 50;
// The enemy kinds BM_GameFrame spreads its enemies over, one after another.
const std::vector<const char*> kEnemyMix = {"Enemy_Stickman", "Enemy_Boxer", "Enemy_Pusher", "Enemy_Jumper", "Enemy_Mole",
                                            "Enemy_Blob",     "Enemy_Shooter", "Enemy_Aerial", "Enemy_Bomb", "Enemy_Plant"};

void Frames(ib::Engine& engine, int n) {
  for (int i = 0; i < n; ++i) engine.Frame(1.0f / 60.0f);
}

// Draws and sends the hero as a finger would; false when the game did not get there.
bool SendHero(ib::Engine& engine) {
  auto* input = engine.GetSystem<ib::InputSystem>();
  if (!input) return false;
  for (int i = 0; i < 600 && !(engine.Scenes().activeSceneIndex() == 1 && ib::GameManager::get()); ++i) Frames(engine, 1);
  Frames(engine, 5);
  input->TapWidget("TapToStartButton");
  Frames(engine, 40);
  const std::vector<std::vector<glm::vec2>> strokes = {
      {{0.5f, 0.30f}, {0.5f, 0.42f}, {0.5f, 0.55f}}, {{0.49f, 0.33f}, {0.38f, 0.40f}, {0.28f, 0.47f}},
      {{0.51f, 0.33f}, {0.62f, 0.40f}, {0.72f, 0.47f}}, {{0.49f, 0.56f}, {0.44f, 0.67f}, {0.38f, 0.78f}},
      {{0.51f, 0.56f}, {0.56f, 0.67f}, {0.62f, 0.78f}}};
  for (const auto& s : strokes) {
    input->StrokeWidget("DrawPanel", s, 16);
    Frames(engine, 20);
  }
  input->TapWidget("GoToRiggingButton");
  Frames(engine, 10);
  input->StrokeWidget("WeaponDrawPanel", {{0.45f, 0.35f}, {0.5f, 0.5f}, {0.55f, 0.65f}}, 14);
  Frames(engine, 20);
  input->TapWidget("CreateAndStartPlayingButton");
  Frames(engine, 90);
  ib::CharacterManager* cm = ib::CharacterManager::get();
  return cm && cm->currentGroundDefender && cm->currentGroundDefender->hasWeapon;
}

// Bullseyes around the hero until the level has kTargets, each too tough to fall.
void PlaceTargets(ib::Engine& engine) {
  ib::LevelView* level = ib::GameManager::get()->currentLevel.get();
  for (int i = static_cast<int>(level->playerTargets.size()); i < kTargets; ++i) {
    const float x = -2.0f + 0.9f * static_cast<float>(i % 5);
    const float z = 2.0f + 1.3f * static_cast<float>(i / 5);
    ib::Node* t = engine.Templates().Instantiate("Target_Bullseye", {x, 0.75f, z}, glm::quat(1, 0, 0, 0),
                                                 level->node());
    level->playerTargets.push_back(t->GetComponent<ib::TargetController>());
  }
  for (auto& t : level->playerTargets) t->hitsToDestroy = 1000000;
}

// Copies of the hero's weapon drifting high over the level, so that kShots are in flight.
std::vector<ib::Ref<ib::Node>> flying;
void TopUpShots(ib::StickmanDefender& hero) {
  std::erase_if(flying, [](const ib::Ref<ib::Node>& s) { return !s; });
  const int layer = ib::Layers::IndexOf("Projectile");
  while (static_cast<int>(flying.size()) < kShots) {
    ib::Node* shot = hero.engine()->Templates().InstantiateCopy(*hero.currentProjectile, nullptr);
    const float k = static_cast<float>(flying.size());
    shot->SetPosition({-3.0f + 0.12f * k, 3.0f + 0.05f * k, 1.0f});
    shot->SetLayerRecursively(layer);
    auto* body = shot->GetComponent<ib::Rigidbody>();
    if (!body) body = shot->AddComponent<ib::Rigidbody>();
    body->SetIsKinematic(false);
    body->SetUseGravity(false);
    body->SetVelocity({0.3f, 0.2f, 1.5f});
    auto* p = shot->GetComponentInChildren<ib::Projectile>(true);
    if (!p) p = shot->AddComponent<ib::Projectile>();
    p->isThrown = true;
    flying.push_back(shot);
  }
}

// The measured frames, with the shots topped up between them (untimed).
void MeasureFrames(benchmark::State& state, ib::Engine& engine, ib::StickmanDefender& hero) {
  for (auto _ : state) {
    state.PauseTiming();
    TopUpShots(hero);
    state.ResumeTiming();
    engine.Frame(1.0f / 60.0f);
  }
}

// Starts the game on shown level 2, sends the hero and runs `measure` with it; the run's
// folder and engine go afterwards.
template <class Measure>
void WithHeroInPlay(benchmark::State& state, Measure measure) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "inkbrawl-bench-combat";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ib::Log::SetQuiet(true);
  ib::Application::persistentDataPath = dir.string();
  ib::Application::noRender = true;
  ib::PlayerPrefs::Open(dir.string());
  {
    ib::RunOptions options;
    options.noRender = true;
    options.level = 2;
    ib::Engine engine;
    ib::InstallPlugins(engine, options);
    ib::AddShippedContent(engine);
    std::string error;
    if (!ib::StartGame(engine, error)) {
      state.SkipWithError(error.c_str());
    } else if (!SendHero(engine)) {
      state.SkipWithError("the hero was not sent with a weapon");
    } else {
      measure(engine, *ib::CharacterManager::get()->currentGroundDefender);
    }
    flying.clear();
  }
  ib::PlayerPrefs::Close();
  fs::remove_all(dir);
}

void BM_HeroCombatFrame(benchmark::State& state) {
  WithHeroInPlay(state, [&](ib::Engine& engine, ib::StickmanDefender& hero) {
    PlaceTargets(engine);
    const int shotsBefore = hero.shotsFired;
    MeasureFrames(state, engine, hero);
    state.counters["heroShots"] = hero.shotsFired - shotsBefore;
    state.counters["targets"] = static_cast<double>(ib::GameManager::get()->currentLevel->playerTargets.size());
    state.counters["inFlight"] = static_cast<double>(flying.size());
  });
}
BENCHMARK(BM_HeroCombatFrame)->Unit(benchmark::kMicrosecond);

// Enemies of the mix in rows up the path ahead of the hero, all after it; the level's own waves
// join in.
std::vector<ib::Ref<ib::StickmanEnemy>> PlaceEnemies(ib::Engine& engine, int count) {
  std::vector<ib::Ref<ib::StickmanEnemy>> out;
  for (int i = 0; i < count; ++i) {
    const float x = -3.0f + 0.85f * static_cast<float>(i % 8);
    const float z = 6.0f + 0.8f * static_cast<float>(i / 8);
    const char* kind = kEnemyMix[static_cast<std::size_t>(i) % kEnemyMix.size()];
    ib::Node* n = engine.Templates().Instantiate(kind, {x, 0.0f, z}, glm::quat(0, 0, 1, 0));
    auto* e = n ? n->GetComponent<ib::StickmanEnemy>() : nullptr;
    if (!e) continue;
    e->invincible = true;
    if (auto* bomb = dynamic_cast<ib::StickmanEnemyBomb*>(e)) {
      bomb->autodestructionTimer = 1e9f;
      bomb->jumpToPlayerRadius = 0.0f;
    }
    if (auto* flyer = dynamic_cast<ib::StickmanEnemyAerial*>(e)) flyer->maxEnemies = 0;
    out.push_back(e);
  }
  return out;
}

void BM_GameFrame(benchmark::State& state) {
  WithHeroInPlay(state, [&](ib::Engine& engine, ib::StickmanDefender& hero) {
    hero.health = hero.maxHealth = 1e9f;
    std::vector<ib::Ref<ib::StickmanEnemy>> enemies = PlaceEnemies(engine, static_cast<int>(state.range(0)));
    engine.Frame(1.0f / 60.0f);
    const int shotsBefore = hero.shotsFired;
    MeasureFrames(state, engine, hero);
    int chasing = 0;
    for (const auto& e : enemies) chasing += e && e->agent && e->agent->hasPath() ? 1 : 0;
    state.counters["heroShots"] = hero.shotsFired - shotsBefore;
    state.counters["chasing"] = chasing;
    state.counters["inFlight"] = static_cast<double>(flying.size());
  });
}
BENCHMARK(BM_GameFrame)->Arg(30)->Arg(300)->Unit(benchmark::kMicrosecond);

void BM_GameFramePowerups(benchmark::State& state) {
  WithHeroInPlay(state, [&](ib::Engine& engine, ib::StickmanDefender& hero) {
    hero.health = hero.maxHealth = 1e9f;
    std::vector<ib::Ref<ib::StickmanEnemy>> enemies = PlaceEnemies(engine, static_cast<int>(state.range(0)));
    const glm::vec3 at = hero.node()->Position();
    for (int i = 0; i < 10; ++i) {
      engine.Templates().Instantiate("Coin", at + glm::vec3(-2.0f + 0.4f * static_cast<float>(i), 0.5f, 2.5f),
                                     glm::quat(1, 0, 0, 0));
    }
    std::vector<ib::Ref<ib::Powerup>> taken;
    for (const char* kind : {"Powerup_Fireballs", "Powerup_TripleShot", "Powerup_Magnet"}) {
      ib::Node* n = engine.Templates().Instantiate(kind, at, glm::quat(1, 0, 0, 0));
      ib::Powerup* p = n ? n->GetComponent<ib::Powerup>() : nullptr;
      if (!p) continue;
      p->duration = 1e9f;  // running for the whole measure
      taken.push_back(p);
    }
    Frames(engine, 10);
    int running = 0;
    for (const auto& p : taken) running += p && p->IsRunning() ? 1 : 0;
    if (running != 3) {
      state.SkipWithError("the three power-ups did not start");
      return;
    }
    const int shotsBefore = hero.shotsFired;
    MeasureFrames(state, engine, hero);
    state.counters["heroShots"] = hero.shotsFired - shotsBefore;
    state.counters["powerups"] = static_cast<double>(ib::PowerupsManager::get()->activePowersList.size());
    state.counters["inFlight"] = static_cast<double>(flying.size());
  });
}
BENCHMARK(BM_GameFramePowerups)->Arg(30)->Unit(benchmark::kMicrosecond);

}  // namespace
BENCHMARK_MAIN();
