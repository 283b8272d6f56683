// Start-up to the first frame: engine, plug-ins, the start-up scene with the database and
// the services, and one frame. BM_StartUpToFirstFrame/no_render is the game's own work (budget
// 30 ms). /headless adds the renderer's resources and drawing that first frame; the process
// makes its offscreen GL context once and keeps it, so this is the start-up on top of the
// context (scripts/bench times whole headless runs for the 150 ms budget).

#include <GLES3/gl3.h>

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
#include "platform/render/RenderSystem.h"
#include "platform/store/PlayerPrefs.h"

namespace {

void BM_StartUpToFirstFrame(benchmark::State& state, bool headless) {
  namespace fs = std::filesystem;
  const fs::path dir = fs::temp_directory_path() / "inkbrawl-bench-startup";
  ib::Log::SetQuiet(true);
  ib::RunOptions options;
  options.headless = headless;
  options.noRender = !headless;
  for (auto _ : state) {
    state.PauseTiming();
    fs::remove_all(dir);
    fs::create_directories(dir);
    ib::Application::persistentDataPath = dir.string();
    ib::Application::headless = options.headless;
    ib::Application::noRender = options.noRender;
    state.ResumeTiming();

    ib::PlayerPrefs::Open(dir.string());
    bool started = false;
    {
      ib::Engine engine;
      ib::InstallPlugins(engine, options);
      std::string error;
      if (auto* render = engine.GetSystem<ib::RenderSystem>(); headless && (!render || !render->ok())) {
        state.SkipWithError("no offscreen GL context");
      } else {
        ib::AddShippedContent(engine);
        started = ib::StartGame(engine, error);
        if (!started) state.SkipWithError(error.c_str());
        engine.Frame(options.fixedDt);
        // The first frame counts once the GL has really drawn it.
        if (headless) glFinish();
      }
    }
    ib::PlayerPrefs::Close();
    if (!started) break;
  }
  ib::Application::headless = false;
  ib::Application::noRender = false;
  fs::remove_all(dir);
}
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, no_render, false)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_StartUpToFirstFrame, headless, true)->Unit(benchmark::kMillisecond)->Iterations(10);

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
