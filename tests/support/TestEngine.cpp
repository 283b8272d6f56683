/*
 * Resets the shared state (random seed, log quieting, quit flag, recorded failures) before making
 * the engine, so every test starts alike whatever ran earlier, and steps that engine by calling
 * Frame. It also makes temporary folders and finds the build folder.
 */
#include "TestEngine.h"

#include <cstdlib>
#include <random>

#include "platform/core/Application.h"
#include "platform/core/ContentFailure.h"
#include "platform/core/Random.h"

namespace ib::test {

EngineTest::EngineTest() {
  Random::Seed(1);
  Log::SetQuiet(true);
  Application::quitRequested = false;
  ContentFailure::Reset();
  engine = std::make_unique<Engine>();
  // An engine left over from an earlier test would keep this one from running.
  if (Engine::Running() != engine.get()) ADD_FAILURE() << "another engine is still running";
}

EngineTest::~EngineTest() { engine.reset(); }

void EngineTest::RunFrames(int frames, float dt) {
  for (int i = 0; i < frames; ++i) engine->Frame(dt);
}

void EngineTest::RunSeconds(float seconds, float dt) {
  // Game time decides the end, not a frame count. The 1e-6 keeps rounding from costing an extra
  // frame; the guard stops a clock that stands still.
  double until = engine->clock().time + seconds;
  int guard = 0;
  while (engine->clock().time + 1e-6 < until && guard++ < 1000000) engine->Frame(dt);
}

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int i = 0; i < 100; ++i) {
    auto p = base / ("inkbrawl-test-" + std::to_string(rd()));
    std::error_code ec;
    if (std::filesystem::create_directory(p, ec)) {
      path_ = p.string();
      return;
    }
  }
  path_ = (base / "inkbrawl-test").string();
  std::filesystem::create_directories(path_);
}

TempDir::~TempDir() {
  // With an error code a failed removal does not throw from the destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string BuildDir() {
  const char* d = std::getenv("INKBRAWL_BUILD_DIR");
  return d ? d : ".";
}

}  // namespace ib::test
