// Start-up to the first frame: engine, plug-ins, the start-up scene with the database and
// the services, and one frame — without rendering, so the figure is the game's own work.

#include <filesystem>
#include <string>

#include <benchmark/benchmark.h>

#include "app/StartUp.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/store/PlayerPrefs.h"

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "inkbrawl-bench-startup";
  ib::Log::SetQuiet(true);
  ib::RunOptions options;
  options.noRender = true;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ib::Application::persistentDataPath = dir.string();
    ib::Application::noRender = true;
    state.ResumeTiming();

    ib::PlayerPrefs::Open(dir.string());
    {
      ib::Engine engine;
      ib::InstallPlugins(engine, options);
      ib::AddShippedContent(engine);
      std::string error;
      if (!ib::StartGame(engine, error)) state.SkipWithError(error.c_str());
      engine.Frame(options.fixedDt);
    }
    ib::PlayerPrefs::Close();
  }
  fs::remove_all(dir);
}
BENCHMARK(BM_StartUpToFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(10);

// The first frame of the game scene itself: the level controller, the level layout, the draw
// zone and its canvas built from their files.
void BM_GameSceneLoad(benchmark::State& state) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "inkbrawl-bench-scene";
  fs::remove_all(dir);
  fs::create_directories(dir);
  ib::Log::SetQuiet(true);
  ib::Application::persistentDataPath = dir.string();
  ib::PlayerPrefs::Open(dir.string());
  ib::RunOptions options;
  options.noRender = true;
  ib::Engine engine;
  ib::InstallPlugins(engine, options);
  engine.Templates().AddFolder(ib::Application::contentPath + "/templates");
  engine.Templates().AddFolder(ib::Application::contentPath + "/levels");
  engine.Scenes().Register(1, ib::Application::contentPath + "/scenes/game.json");
  for (auto _ : state) {
    engine.Scenes().LoadSceneNow(1);
    engine.Frame(options.fixedDt);
  }
  ib::PlayerPrefs::Close();
  fs::remove_all(dir);
}
BENCHMARK(BM_GameSceneLoad)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
