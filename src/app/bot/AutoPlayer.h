#pragma once
// The bot behind `--autoplay N`: it plays N levels from the stored progress the way a player
// does, through the input layer only (taps on widgets, strokes over the draw panel, a held
// joystick drag), and reads the game's state to decide what to touch next.
//
// Per level: it taps to start, draws one of the heroes of content/bot/ (chosen by seed, level
// and attempt, drawn with a slightly different hand every time), rigs, draws or picks a weapon
// when the level asks for one and sends the hero. In play it walks toward the next wave zone
// (nodes carrying an EnemySpawnTrigger) or the finish line (an OnDefenderEnterTrigger whose
// isFinishLine is set), else the layout's far end, bends around LavaTrigger and KillerTrigger
// zones, turns aside for power-ups and chest keys lying near its way (BotPlan's PickupWaypoint),
// and lifts the finger while an enemy or target is within the hero's range so the hero shoots
// (a foe no shot can hurt, like a mole underground, does not hold it). Before all that it gets
// out of the way of what an enemy is about to do (BotPlan's DodgeDirection): it backs off a
// boxer's punch, steps off a pusher's charge and off the spot a jumper lands or a mole comes up
// on; and it keeps out of blasts, bites and lines of fire (EscapeDirection). Each level's record
// names the enemy classes it met. When the level ends it taps through the result screens
// (BotPlan's PickResultButton: the multiplier when it offers a video, else the no-thanks button
// or the retry). A level that has not ended after kPlayLimit game seconds is given up, counted
// lost and restarted through the pause menu.
//
// Every level prints one line (BotPlan's ReportLine); after the last one a summary with the game
// seconds played per wall second, and the run quits. When the game offers nothing to touch that
// would go on (no card after a level), the bot stops early and says so; the run fails then.

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/bot/BotPlan.h"
#include "app/bot/StrokeSet.h"
#include "combat/Stickman.h"
#include "combat/StickmanEnemyShooter.h"
#include "platform/core/Engine.h"

namespace ib {

class InputSystem;
class ShootingVulcano;

class AutoPlayer : public EngineSystem {
 public:
  // Game seconds of play after which a level is given up.
  static constexpr double kPlayLimit = 120.0;

  AutoPlayer(int levels, unsigned long long seed, std::vector<bot::StrokeSet> heroes);

  void OnEndOfFrame() override;
  void OnSceneLoaded(int index) override;

  // The levels played so far, in order.
  const std::vector<bot::LevelReport>& played() const { return played_; }
  // True when the bot stopped before it had played its levels.
  bool stoppedEarly() const { return stoppedEarly_; }

 private:
  enum class Step { WaitScene, Start, Draw, Rig, Weapon, Send, Play, Card, GiveUp, Leaving, Done };

  void Think();
  // The boss loot over the level, and item progress on the win results: true while they hold the bot.
  bool PlayBossLoot();
  bool PlayItemProgress();
  // Answers the save-me offer when it shows; false when it does not.
  bool AnswerSaveMe();
  void StartLevel();
  void DrawHero();
  void ArmHero();
  void Steer();
  // The level is over (won or not): noted for its line, then on to its card.
  void EndLevel(bool won);
  void PassCard();
  // The shop and the chest room (AutoPlayerShop.cpp): true when a tap was made.
  bool BuyColour();
  bool PlayChestRoom();
  // A rewarded video can play now (the save-me offer and the chest room's keys ask).
  static bool VideoReady();
  // A level that has not ended in time: counted lost, then restarted through the pause menu.
  void GiveUp();
  void RestartFromPause();
  void Finish(const bot::LevelReport& level);
  void Stop(const std::string& why);
  void Lift();
  // The nearest shooter out in the level within sight of the hero.
  const StickmanEnemyShooter* NearestShooter(const glm::vec3& hero) const;
  // What an enemy kind threatens the hero with: a blast to keep out of, a bite to walk around,
  // its lines of fire.
  void SeeDanger(const Stickman& enemy, std::vector<bot::Danger>& dangers, std::vector<bot::Danger>& bites,
                 std::vector<bot::FireLine>& lines) const;
  void Hold(glm::vec2 offset);
  void CountKills();
  // What an enemy is about to do that the hero should get out of the way of, if anything.
  static std::optional<bot::Threat> ThreatOf(const Stickman& enemy, const glm::vec3& hero);
  // Where a volcano's rocks land; none when its rock template has no body to fly with.
  std::optional<glm::vec3> RockFall(const ShootingVulcano& vulcano) const;
  void ScanLevel();
  // Waits this many seconds (of the engine's real clock) before the next decision.
  void Pause(double seconds);
  double Now() const;
  double GameNow() const;
  bool Tap(const std::string& widget);
  // The names of the buttons a finger can use now, and of those that were not there in play.
  std::vector<std::string> ShownButtons() const;
  std::vector<std::string> FreshButtons() const;

  int levels_;
  unsigned long long seed_;
  std::vector<bot::StrokeSet> heroes_;
  InputSystem* input_ = nullptr;
  Step step_ = Step::WaitScene;
  double resumeAt_ = 0.0;
  std::optional<std::chrono::steady_clock::time_point> wallStart_;
  double gameStart_ = 0.0;

  // The level in progress.
  int attempt_ = 0;          // tries at the current shown level
  int lastShown_ = 0;
  bot::StrokeSet hero_;
  std::size_t nextStroke_ = 0;
  bool colorPicked_ = false;  // the swatch of the next stroke was tapped
  int drawTries_ = 0;
  int weaponTries_ = 0;
  double stepSince_ = 0.0;   // real clock, when the current step began
  double playStart_ = 0.0;   // game clock, when the hero was sent
  int kills_ = 0;
  // Save-me videos taken in this level.
  int revives_ = 0;
  // The save-me offer showing was seen on an earlier look.
  bool offerSeen_ = false;
  std::vector<std::string> kinds_;
  std::vector<Ref<Stickman>> tracked_;
  std::set<std::string> playButtons_;
  std::optional<bot::LevelReport> ended_;
  int cardTaps_ = 0;
  bool shopped_ = false;  // the palette was looked at this level
  int giveUpTaps_ = 0;

  // Steering.
  bool holding_ = false;
  glm::vec2 anchor_{0.0f};
  glm::vec2 held_{0.0f};
  double nextScan_ = 0.0;
  std::vector<glm::vec3> waveZones_, finishLines_;
  std::vector<bot::Hazard> hazards_;
  std::vector<bot::Danger> rockFalls_;  // where the volcanoes' rocks come down
  std::vector<Ref<Node>> pickups_;
  glm::vec3 farEnd_{0.0f};
  double shootingSince_ = -1.0;  // since the stand began, or the foes in range were last hurt
  float standHealth_ = 0.0f;      // the health of the foes in range, last frame
  double walkOnUntil_ = 0.0;
  glm::vec3 progressMark_{0.0f};
  double progressSince_ = 0.0;
  double sidestepUntil_ = 0.0;
  float sidestepSign_ = 1.0f;

  std::vector<bot::LevelReport> played_;
  bool stoppedEarly_ = false;
};

}  // namespace ib
