#include "app/App.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <thread>

#include <nlohmann/json.hpp>

#include "app/StartUp.h"
#include "app/sandbox/Sandbox.h"
#include "platform/core/Application.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/store/PlayerPrefs.h"

namespace ib {

namespace fs = std::filesystem;

std::string DefaultDataDir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/inkbrawl";
  if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/inkbrawl";
  return "./inkbrawl-data";
}

namespace {

// The folder must exist and take a file, or nothing the player does can be kept.
bool PrepareDataDir(const std::string& dir, std::string& error) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (!fs::is_directory(dir)) {
    error = "cannot create the data folder " + dir + (ec ? " (" + ec.message() + ")" : "");
    return false;
  }
  std::string probe = dir + "/.write-test";
  {
    std::ofstream f(probe);
    if (!f || !(f << "ok")) {
      error = "the data folder " + dir + " is not writable";
      return false;
    }
  }
  fs::remove(probe, ec);
  return true;
}

void WriteDumpFile(Engine& engine, const std::string& path) {
  nlohmann::json d;
  d["scene"] = engine.Scenes().activeSceneIndex();
  d["frames"] = engine.clock().frameCount;
  d["time"] = engine.clock().time;
  WriteDump(engine, d);
  d["log"] = {{"warnings", Log::Count(LogLevel::Warning)}, {"errors", Log::Count(LogLevel::Error)}};
  std::ofstream out(path);
  if (!out) {
    Log::Error("Cannot write the snapshot to " + path);
    return;
  }
  out << d.dump(2) << '\n';
}

}  // namespace

int RunApp(const RunOptions& options) {
  if (!options.logFile.empty() && !Log::SetFile(options.logFile)) {
    std::cerr << "inkbrawl: cannot write the log file " << options.logFile << '\n';
    return 1;
  }
  std::string dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
  std::string error;
  if (!PrepareDataDir(dataDir, error)) {
    std::cerr << "inkbrawl: " << error << '\n';
    return 1;
  }
  Application::persistentDataPath = dataDir;
  Application::headless = options.headless;
  Application::noRender = options.noRender;
  Application::quitRequested = false;
  Random::Seed(options.seed);
  InputScriptPlayer::ResetFailure();

  if (!PlayerPrefs::Open(dataDir)) {
    std::cerr << "inkbrawl: cannot keep preferences in " << dataDir << '\n';
    return 1;
  }

  int status = 0;
  {
    Engine engine;
    InstallPlugins(engine, options);
    engine.Templates().AddFolder(Application::contentPath + "/templates");
    engine.Templates().AddFolder(Application::contentPath + "/levels");
    SceneManager& scenes = engine.Scenes();
    scenes.Register(0, Application::contentPath + "/scenes/startup.json");
    scenes.Register(1, Application::contentPath + "/scenes/game.json");
    scenes.Register(kSandboxScene, [](Engine& e) { BuildSandboxScene(e); });

    if (options.sandbox) {
      scenes.LoadSceneNow(kSandboxScene);
    } else if (!StartGame(engine, error)) {
      std::cerr << "inkbrawl: " << error << '\n';
      status = 1;
    }

    if (status == 0) {
      const bool virtualClock = options.virtualClock();
      auto last = std::chrono::steady_clock::now();
      const auto frameBudget = std::chrono::duration<double>(1.0 / Application::targetFrameRate);
      for (long long frame = 0; !Application::quitRequested && (options.frames < 0 || frame < options.frames);
           ++frame) {
        float dt = options.fixedDt;
        if (!virtualClock) {
          auto now = std::chrono::steady_clock::now();
          auto spent = now - last;
          if (spent < frameBudget) std::this_thread::sleep_for(frameBudget - spent);
          now = std::chrono::steady_clock::now();
          dt = static_cast<float>(std::chrono::duration<double>(now - last).count());
          last = now;
        }
        engine.Frame(dt);
      }
      status = FinishStatus();
    }
    if (!options.dump.empty()) WriteDumpFile(engine, options.dump);
  }
  PlayerPrefs::Close();
  Log::SetFile("");
  return status;
}

}  // namespace ib
