#pragma once
// The bot's decisions as plain functions of what it sees, so they are tested without an engine:
// where the hero walks next, which way the joystick is pushed for that, when the hero stands
// still to shoot, and which button ends a level's card.

#include <functional>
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

// Where the thumb goes down to steer: the first of the places (best first) where a finger would
// not pick an enemy or a target instead, as a player puts the thumb beside a crate rather than
// on it; the first place when every one is covered.
glm::vec2 PickThumbPoint(const std::vector<glm::vec2>& places, const std::function<bool(glm::vec2)>& picksTarget);

// The pickup the hero turns aside for on its way to the goal: of the pickups lying within
// `detour` metres of the straight way from the hero to the goal (on the ground, neither behind
// the hero nor past the goal), the one nearest to the hero; none when no pickup is near the way.
std::optional<glm::vec3> PickupWaypoint(const glm::vec3& hero, const glm::vec3& goal,
                                        const std::vector<glm::vec3>& pickups, float detour);

// True when a foe is close enough that the hero, standing still, shoots it.
bool ShouldStopToShoot(const glm::vec3& hero, const std::vector<glm::vec3>& foes, float attackRange);

// An enemy act the hero had better not stand in: a boxer winding up or punching, a pusher
// about to charge or charging, a jumper on its way down, a mole about to come up; and any foe
// at all, which counts once several crowd the hero. `mark` is where a jumper lands or a mole
// surfaces.
enum class ThreatKind { Boxer, Pusher, Jumper, Mole, Foe };
struct Threat {
  ThreatKind kind = ThreatKind::Boxer;
  glm::vec3 at{0.0f};
  glm::vec3 mark{0.0f};
};

// The ground direction (unit length) that takes the hero out of the way of the threats near it,
// or zero when none needs dodging: back away from a punching boxer, step off a charging pusher's
// line (to the side the goal lies on), off a jumper's or a mole's mark, and out of a crowd of
// foes striking it together (the hero outruns them, then shoots again from its range).
glm::vec2 DodgeDirection(const glm::vec3& hero, const glm::vec3& goal, const std::vector<Threat>& threats);

// A place the hero keeps out of: the blast of a bomb (wider once it has turned red), the bite of
// a plant.
struct Danger {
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

// The ground direction (unit length) that takes the hero out of danger: away from every danger
// it stands in, and sideways out of every line of fire it stands in (toward the side it is
// already on); zero when it stands safe.
glm::vec2 EscapeDirection(const glm::vec3& hero, const std::vector<Danger>& dangers, const std::vector<FireLine>& lines);

// Where the hero stands to shoot at an enemy that never comes to it (a shooter, a plant):
// `distance` from it on the near side (the hero looks up the level, +z, and shoots only what it
// sees: the spot lies within 25 degrees of straight behind the enemy), as far from the enemy's lines of fire
// (muzzle directions, x and z) as that allows; the spot nearest the hero among equals.
glm::vec3 ShootingSpot(const glm::vec3& hero, const glm::vec3& enemy, const std::vector<glm::vec2>& muzzles, float distance);

// Whether the hero, looking up the level (+z), sees a point: within 40 degrees of straight ahead.
bool InSight(const glm::vec3& hero, const glm::vec3& point);

// Where a volcano's rock comes down: launched from `mouth` at `velocity` under a downward
// `gravity` (m/s², positive), the point of its fall where it reaches the height `groundY`; none
// when it never comes down there (no gravity, or thrown from below the ground too weakly to rise
// to it). The landing spot of every shot is the same, so the bot keeps off it.
std::optional<glm::vec3> RockLanding(const glm::vec3& mouth, const glm::vec3& velocity, float gravity, float groundY);

// The dangers lying on the walk, as hazards to walk around (a plant's bite beside the path).
std::vector<Hazard> DangersAsHazards(const std::vector<Danger>& dangers);

// The button that takes the player on from a level's result screen, among the names of the
// buttons shown: a name with one of the words players read as "go on" (next, continue, retry,
// restart, claim, skip, no thanks), in that order of preference; else the first one shown
// that is not a share button (sharing takes no one on).
std::optional<std::string> PickCardButton(const std::vector<std::string>& shown);

// A colour of the palette as the bot sees it: its swatch, whether it is locked and what it
// costs (0 when coins do not buy it).
struct ShopOffer {
  std::string button;
  bool locked = false;
  int price = 0;
};

// The colour the bot buys before drawing: the cheapest locked colour that coins buy and the
// balance covers; none when nothing is affordable.
std::optional<std::string> PickColourToBuy(const std::vector<ShopOffer>& palette, int balance);

// The rating prompt: the bot puts it off ("later"), so it never sends anyone to the store; none
// while no prompt shows.
std::optional<std::string> PickRatingButton(bool promptShown);

// What the bot sees of the chest room.
struct ChestRoomView {
  std::vector<std::string> closedChests;
  int keysLeft = 0;
  int openedChests = 0;                         // in this visit
  std::optional<std::string> moreKeysButton;    // the "+3 keys" video, when it shows
  bool videoReady = false;                      // a rewarded video can play now
  bool videoRunning = false;                    // a press for more keys waits for its video
  std::optional<std::string> closeButton;       // the way out, when it shows
};

// The chest room: a closed chest while keys are left; once they run out, one video for three
// more keys per visit (after the third chest) when a video can play, else the way out once it shows; none while it
// has to wait.
std::optional<std::string> PickChestRoomButton(const ChestRoomView& room);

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

// What the bot sees of a button that plays a video for a reward.
struct VideoOffer {
  bool offersVideo = false;   // a video can play now
  bool videoRunning = false;  // a press is waiting for its video
};

// The boss loot: take it when a video can play, wait while its video runs, else leave.
std::optional<std::string> PickBossLootButton(const VideoOffer& offer, const std::string& takeButton,
                                              const std::string& leaveButton);

// Item progress offers its weapon: the bot takes it by video on even shown levels when a video
// can play and loses it on odd ones, so a long run walks both ways.
bool TakesItemProgress(int shownLevel, bool offersVideo);

// What the bot sees of the offer that shows when the hero falls.
struct SaveMeView {
  bool videoReady = false;    // the ad service has a video now
  bool skipMode = false;      // the offer skips the level instead of saving the hero
  bool videoRunning = false;  // a press is waiting for its video
  int revivesTaken = 0;       // save-me videos taken in this level
};

// The button to tap on the save-me offer: its video button when a video is ready and the offer
// saves the hero, at most once per level (a hero that falls twice is not saved again); nothing
// while the video runs; else the close button, which loses the level.
std::optional<std::string> PickSaveMeButton(const SaveMeView& offer, const std::string& videoButton,
                                            const std::string& closeButton);

// One level the bot played, as it reports it.
struct LevelReport {
  int shown = 0;
  std::string layout;
  bool won = false;
  double seconds = 0.0;  // game seconds from the hero's sending to the level's end
  int kills = 0;
  // The classes of the enemies the level sent, in the order first seen.
  std::vector<std::string> kinds;
  // The power-ups the hero took in the level, by type name, in the order taken.
  std::vector<std::string> powerups;
};

// "level 3 Level_River won 41.2s 7 kills": the line printed for every level.
std::string ReportLine(const LevelReport& level);

}  // namespace ib::bot
