#include "app/App.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <nlohmann/json.hpp>

#include "app/StartUp.h"
#include "app/bot/AutoPlayer.h"
#include "app/sandbox/Sandbox.h"
#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Engine.h"
#include "platform/core/FramePacer.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Time.h"
#include "platform/input/InputScript.h"
#include "platform/store/DataFolderLock.h"
#include "platform/store/PlayerPrefs.h"
#include "platform/audio/Audio.h"
#include "platform/media/ShareSheet.h"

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
  std::error_code statEc;
  if (!fs::is_directory(dir, statEc)) {
    if (!ec) ec = statEc;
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

// The snapshot is what a scripted run is checked against: one that cannot be written fails the run.
bool WriteDumpFile(Engine& engine, const std::string& path, std::string& error) {
  nlohmann::json d;
  d["scene"] = engine.Scenes().activeSceneIndex();
  d["frames"] = engine.clock().frameCount;
  d["time"] = engine.clock().time;
  WriteDump(engine, d);
  d["log"] = {{"warnings", Log::Count(LogLevel::Warning)}, {"errors", Log::Count(LogLevel::Error)}};
  errno = 0;
  std::ofstream out(path);
  if (out) out << d.dump(2) << '\n' << std::flush;
  if (!out) {
    error = "cannot write the snapshot to " + path + (errno ? " (" + std::string(std::strerror(errno)) + ")" : "");
    return false;
  }
  return true;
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
  // Only a player at a window hears sound and sees shared GIFs' folder open.
  Audio::deviceAllowed = !options.headless && !options.noRender;
  ShareSheet::openFolders = !options.headless && !options.noRender && !options.noOpen;
  Application::isEditor = options.dev;
  Application::quitRequested = false;
  Random::Seed(options.seed);
  InputScriptPlayer::ResetFailure();
  ContentFailure::Reset();

  // One copy of the game per data folder, claimed before either store is opened.
  DataFolderLock folderLock;
  if (!folderLock.Acquire(dataDir, error) || !PlayerPrefs::Open(dataDir, &error)) {
    std::cerr << "inkbrawl: " << error << '\n';
    return 1;
  }

  int status = 0;
  {
    Engine engine;
    InstallPlugins(engine, options);
    AddShippedContent(engine);
    SceneManager& scenes = engine.Scenes();
    scenes.Register(kSandboxScene, [](Engine& e) { BuildSandboxScene(e); });

    if (ContentFailure::Happened()) {
      status = 1;  // a plug-in met content it cannot use, and said which
    } else if (options.sandbox) {
      scenes.LoadSceneNow(kSandboxScene);
    } else if (!StartGame(engine, error)) {
      if (!ContentFailure::Happened()) std::cerr << "inkbrawl: " << error << '\n';
      status = 1;
    }

    if (status == 0) {
      const bool virtualClock = options.virtualClock();
      FramePacer pacer;
      for (long long frame = 0; !Application::quitRequested && (options.frames < 0 || frame < options.frames);
           ++frame) {
        // A window runs at the target frame rate (the scene's FrameRate may change it).
        const float dt = virtualClock ? options.fixedDt : static_cast<float>(pacer.Pace(Application::targetFrameRate));
        engine.Frame(dt);
      }
      status = ContentFailure::Happened() ? 1 : FinishStatus();
      // A bot that could not play its levels did not do what the run asked.
      if (const AutoPlayer* bot = engine.GetSystem<AutoPlayer>(); bot && bot->stoppedEarly()) status = 1;
    }
    if (!options.dump.empty() && !WriteDumpFile(engine, options.dump, error)) {
      std::cerr << "inkbrawl: " << error << '\n';
      status = 1;
    }
  }
  Audio::Shutdown();
  PlayerPrefs::Close();
  Log::SetFile("");
  return status;
}

}  // namespace ib
