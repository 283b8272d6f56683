#pragma once
// A game scene built in code around the level controller: the stand-in controllers, a set of
// small layouts ("Layout_0", "Layout_1", ...) and a fresh preference store in a temporary
// folder. Scene 1 is the game scene, so level changes reload it as in the game.

#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "TestEngine.h"
#include "flow/GameManager.h"
#include "persistence/CustomSettings.h"

namespace ib::test {

// The three stored indices (shown level, layout slot, running count).
struct Stored {
  int shown, slot, real;
  bool operator==(const Stored&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Stored& s);

class FlowTest : public EngineTest {
 protected:
  FlowTest();
  ~FlowTest() override;

  // Adds n plain layouts Layout_0 .. Layout_{n-1} and makes them the level list.
  void UseLayouts(int n);
  // Adds a layout template (the root must carry a LevelView) under its root's name.
  void AddLayout(std::unique_ptr<Node> root);
  // Builds the game scene now; returns its level controller.
  GameManager* LoadGame();
  // Runs one frame (a requested reload happens at its end) and returns the controller.
  GameManager* NextFrame();
  // Plays the level as won and moves on to the next one.
  GameManager* WinAndAdvance();

  static Stored StoredIndices();
  // Stores the indices and marks the repair of this version as done, as a running game has.
  static void StoreIndices(int shown, int slot, int real);
  // The name of the layout the current level was cloned from.
  std::string PlayedLayout() const;
  // How many captured log lines equal the text.
  int LogCount(const std::string& text) const;
  // How many captured lines of this test have the level.
  int LogCount(LogLevel level) const;
  // The names of this run's analytics events of one kind.
  static std::vector<std::string> EventNames(const std::string& op);

  // Runs on every build of the game scene, after the controllers exist.
  std::function<void(Engine&)> extraSceneSetup;
  // Runs on the level controller before it wakes up and loads the level.
  std::function<void(GameManager&)> configureManager;
  std::vector<std::string> layouts;
  TempDir dir;
  CustomSettings::GameSettings savedSettings;
  std::string savedVersion;
};

}  // namespace ib::test
