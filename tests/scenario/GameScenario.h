#pragma once
// The shipped game, headless: the engine with the program's plug-ins (no rendering), the
// start-up scene, then the game scene at a chosen shown level, played through the input layer
// like a finger would (taps on widgets, strokes over the draw panel, drags).

#include <functional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "TestEngine.h"
#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "creation/CharacterMaker.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "creation/RiggingManager.h"
#include "flow/GameManager.h"
#include "flow/UIManager.h"
#include "persistence/CustomSettings.h"
#include "platform/render/Picture.h"

namespace ib::test {

class GameScenario : public EngineTest {
 protected:
  GameScenario();
  ~GameScenario() override;

  // Starts the game at a shown level, in manual rigging (markers) or automatic rigging, and
  // runs until the game scene is up. False when it did not come up.
  bool StartGame(int shownLevel, DrawMode mode);
  // Runs frames until done answers true or the game seconds are up; what done answers last.
  bool RunUntil(const std::function<bool()>& done, float seconds);
  // The panel showing, as the --dump snapshot names it ("play", "win", "pause", ...).
  std::string Screen();
  // One more frame and the offscreen picture of it (the run must render); kept as a PNG named
  // after it in INKBRAWL_SHOTS_DIR when that is set.
  Picture TakePicture(const std::string& name);
  // Two colours a screenshot tells apart no better than this are the same colour.
  static bool NearColour(glm::vec4 a, glm::vec4 b) { return glm::length(glm::vec3(a) - glm::vec3(b)) < 0.08f; }
  // Whether the desktop ad service has videos for the games StartGame starts (ready, none, flaky).
  std::string adsMode = "ready";
  // Starts over with a fresh engine and what a new run of the game has (no kept hero, manual
  // rigging until a start says otherwise); StartGame follows.
  void NewRun();
  // Taps to start and waits until the draw zone has opened.
  void TapToStart();
  // A tap on a widget, and a player's pause after it: longer than a double tap, so the next tap
  // is one of its own even on a button that took this one's place.
  void Tap(const std::string& widget);
  // A stroke over the draw panel (fractions of its rectangle), and the frames after it.
  void Stroke(const std::vector<glm::vec2>& points, int frames = 16);
  // A finger from one screen point to another, lifted there.
  void Drag(glm::vec2 from, glm::vec2 to, int frames = 12);
  // Draws a wide-legged hero (and a sword-like weapon stroke when the level asks for one) in
  // automatic rigging and sends it into the level, then lets it land for settleSeconds.
  void DrawAndSendHero(float settleSeconds = 1.2f);
  // The same once the draw zone is already up (after TapToStart).
  void DrawAndSendStartedHero(float settleSeconds = 1.2f);
  // Drags a new marker from a rigging panel button onto a screen point.
  void DropMarker(const std::string& button, glm::vec2 at);
  // The screen point of a world point (through the main camera).
  glm::vec2 ScreenOf(const glm::vec3& world) const;
  // The screen point of a fraction of the draw panel.
  glm::vec2 PanelPoint(glm::vec2 fraction) const;
  glm::vec2 WidgetCentre(const std::string& widget) const;
  bool WidgetActive(const std::string& widget) const;

  DrawManager* draw() const { return DrawManager::get(); }
  CharacterMaker* maker() const { return CharacterMaker::get(); }
  CharacterManager* characters() const { return CharacterManager::get(); }
  RiggingManager* rigging() const { return RiggingManager::get(); }
  GameManager* game() const { return GameManager::get(); }
  std::vector<MonsterBodyPart*> Parts() const { return maker() ? maker()->Parts() : std::vector<MonsterBodyPart*>{}; }
  // The hero in play, else the hero being built.
  StickmanDefender* Hero() const;
  // The attach point index a part hangs under on the given hero.
  int AttachPointOf(const MonsterBodyPart& part) const;
  int CountLog(const std::string& text) const;

  TempDir dir;
  CustomSettings::GameSettings savedSettings;
};

}  // namespace ib::test
