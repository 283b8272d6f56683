#pragma once
// The bot's decisions as plain functions of what it sees, so they are tested without an engine:
// where the hero walks next, which way the joystick is pushed for that, when the hero stands
// still to shoot, and which button ends a level's card.

#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

namespace ib::bot {

// A place on the ground the hero must keep away from (lava, killer zones), with its radius.
struct Hazard {
  glm::vec3 centre{0.0f};
  float radius = 1.0f;
  float top = 0.0f;  // the height of its upper side
};

// Where the hero heads: the nearest wave zone still ahead of it (along +z, the level's way),
// else the nearest finish line, else the layout's far end.
glm::vec3 NextGoal(const glm::vec3& hero, const std::vector<glm::vec3>& waveZones,
                   const std::vector<glm::vec3>& finishLines, const glm::vec3& farEnd);

// The ground direction (x, z; unit length) the hero walks toward the goal, bent around the
// hazards that lie on its way; zero when it stands on the goal (within half a metre).
glm::vec2 WalkDirection(const glm::vec3& hero, const glm::vec3& goal, const std::vector<Hazard>& hazards);

// The screen offset of the joystick finger from where it went down for a ground direction: the
// joystick reads pushing up as walking +z and pushing right as walking +x, and screen y grows
// downward. reach is the length of the push in pixels.
glm::vec2 DragOffset(glm::vec2 walk, float reach);

// True when a foe is close enough that the hero, standing still, shoots it.
bool ShouldStopToShoot(const glm::vec3& hero, const std::vector<glm::vec3>& foes, float attackRange);

// The button that takes the player on from a level's result screen, among the names of the
// buttons shown: a name with one of the words players read as "go on" (next, continue, retry,
// restart, claim, skip, no thanks), in that order of preference; else the first one shown.
std::optional<std::string> PickCardButton(const std::vector<std::string>& shown);

// What the bot sees of the win screen's multiplier button.
struct MultiplierView {
  bool offersVideo = false;  // coloured, a video can play now
  bool videoRunning = false; // a press is waiting for its video
};

// The button to tap on a result screen: the multiplier when it offers a video (a player takes
// the bigger reward when a video is on offer), nothing while its video runs, else the button
// PickCardButton picks among the others (the no-thanks button once it can be pressed, the
// retry). The multiplier is named multiplierButton among the shown ones.
std::optional<std::string> PickResultButton(const std::vector<std::string>& shown, const std::string& multiplierButton,
                                            const MultiplierView& multiplier);

// One level the bot played, as it reports it.
struct LevelReport {
  int shown = 0;
  std::string layout;
  bool won = false;
  double seconds = 0.0;  // game seconds from the hero's sending to the level's end
  int kills = 0;
};

// "level 3 Level_River won 41.2s 7 kills": the line printed for every level.
std::string ReportLine(const LevelReport& level);

}  // namespace ib::bot
