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

// A place the hero keeps out of: the blast of a bomb (wider once it has turned red), the bite of
// a plant.
struct Threat {
  glm::vec3 centre{0.0f};
  float radius = 1.0f;
};

// A shooter's line of fire: from its middle along one muzzle's direction (x, z; unit length),
// as far as its bullets are worth dodging, and how wide the band is that they sweep.
struct FireLine {
  glm::vec3 from{0.0f};
  glm::vec2 direction{0.0f, 1.0f};
  float reach = 10.0f;
  float halfWidth = 0.8f;
};

// The ground direction (unit length) that takes the hero out of danger: away from every threat
// it stands in, and sideways out of every line of fire it stands in (toward the side it is
// already on); zero when it stands safe.
glm::vec2 EscapeDirection(const glm::vec3& hero, const std::vector<Threat>& threats, const std::vector<FireLine>& lines);

// Where the hero stands to shoot at an enemy that never comes to it (a shooter, a plant):
// `distance` from it on the near side (the hero looks up the level, +z, and shoots only what it
// sees: the spot lies within 25 degrees of straight behind the enemy), as far from the enemy's lines of fire
// (muzzle directions, x and z) as that allows; the spot nearest the hero among equals.
glm::vec3 ShootingSpot(const glm::vec3& hero, const glm::vec3& enemy, const std::vector<glm::vec2>& muzzles, float distance);

// Whether the hero, looking up the level (+z), sees a point: within 40 degrees of straight ahead.
bool InSight(const glm::vec3& hero, const glm::vec3& point);

// The threats lying on the walk, as hazards to walk around (a plant's bite beside the path).
std::vector<Hazard> ThreatsAsHazards(const std::vector<Threat>& threats);

// The button that takes the player on from a level's result card, among the names of the
// buttons shown: a name with one of the words players read as "go on" (next, continue, retry,
// restart, claim, skip, no thanks), in that order of preference; else the first one shown.
std::optional<std::string> PickCardButton(const std::vector<std::string>& shown);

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
