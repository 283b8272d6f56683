#pragma once
// The program's options, and the platform plug-ins that set themselves up from them. Each
// platform module registers its plug-in from its own source file, so the program needs no list:
//
//   IB_PLUGIN(Physics, 10) { engine.AddSystem(std::make_unique<PhysicsSystem>()); }
//
// Plug-ins run in order (low first) when the program (or a scenario test) starts the engine.
// Modules may also add members to the --dump snapshot.

#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace ib {

class Engine;

struct ScreenshotRequest {
  std::string file;
  long long frame = -1;  // -1: at exit (or every N frames with every)
};

struct RunOptions {
  bool headless = false;
  bool noRender = false;
  std::string dataDir;
  int windowWidth = 720;
  int windowHeight = 1280;
  unsigned long long seed = 1;
  float fixedDt = 1.0f / 60.0f;
  long long frames = -1;  // -1: until closed
  std::string script;
  int autoplay = 0;
  std::vector<ScreenshotRequest> screenshots;
  int every = 0;
  std::string dump;
  int level = 0;  // 0: the stored level
  std::string logFile;
  std::string remoteConfig;
  std::string ads = "ready";
  std::string language;  // the player's language for this start (stored); empty: the stored one
  bool analytics = false;
  bool dev = false;
  bool sandbox = false;
  bool noOpen = false;
  // True when frames follow the fixed step and a virtual clock (headless, scripted, bot).
  bool virtualClock() const { return headless || noRender || autoplay > 0 || !script.empty(); }
};

using PluginSetup = std::function<void(Engine&, const RunOptions&)>;
using DumpWriter = std::function<void(Engine&, nlohmann::json&)>;

// Registers a plug-in; order decides when it runs relative to the others.
void RegisterPlugin(const std::string& name, int order, PluginSetup setup);
// Runs every registered plug-in on the engine.
void InstallPlugins(Engine& engine, const RunOptions& options);
std::vector<std::string> PluginNames();
// Registers a writer that adds members to the --dump snapshot.
void RegisterDumpWriter(DumpWriter writer);
// Fills a snapshot of the engine's run with every registered writer's members.
void WriteDump(Engine& engine, nlohmann::json& out);

#define IB_PLUGIN_CAT2(a, b) a##b
#define IB_PLUGIN_CAT(a, b) IB_PLUGIN_CAT2(a, b)
// Defines and registers a plug-in body with access to `engine` and `options`.
#define IB_PLUGIN(NAME, ORDER)                                                              \
  static void IB_PLUGIN_CAT(ib_plugin_, NAME)(::ib::Engine & engine, const ::ib::RunOptions& options); \
  static const bool IB_PLUGIN_CAT(ib_plugin_reg_, NAME) =                                  \
      (::ib::RegisterPlugin(#NAME, ORDER, IB_PLUGIN_CAT(ib_plugin_, NAME)), true);          \
  static void IB_PLUGIN_CAT(ib_plugin_, NAME)([[maybe_unused]] ::ib::Engine & engine,        \
                                              [[maybe_unused]] const ::ib::RunOptions& options)

}  // namespace ib
