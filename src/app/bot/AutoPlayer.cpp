#include "app/bot/AutoPlayer.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <nlohmann/json.hpp>

#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/PlayerTarget.h"
#include "combat/QuarnJoystick.h"
#include "combat/ShootingVulcano.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemyBomb.h"
#include "combat/StickmanEnemyBoxer.h"
#include "combat/StickmanEnemyJumper.h"
#include "combat/StickmanEnemyMole.h"
#include "combat/StickmanEnemyPlant.h"
#include "combat/StickmanEnemyPusher.h"
#include "combat/StickmanEnemyShooter.h"
#include "creation/DrawManager.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "meta/ChestKey.h"
#include "meta/Powerup.h"
#include "meta/PowerupsManager.h"
#include "meta/BossLootController.h"
#include "meta/KeepOrLooseController.h"
#include "meta/RewardMultiplierController.h"
#include "meta/SaveMePopupController.h"
#include "meta/WeaponButton.h"
#include "platform/core/Application.h"
#include "platform/core/JsonFields.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/SceneManager.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Screen.h"
#include "platform/input/InputSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiTree.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {
namespace {

// A power-up or a chest key that lies in the level for the taking.
bool StillLying(const Node* n) {
  if (const auto* powerup = n->GetComponent<Powerup>()) return !powerup->picked();
  if (const auto* key = n->GetComponent<ChestKey>()) return !key->taken();
  return false;
}

// The game scene, where levels are played.
constexpr int kGameScene = 1;
// A player's pause after a tap: longer than a double tap, so the next tap stands on its own.
constexpr double kAfterTap = 0.35;
constexpr int kStrokeFrames = 16;
// How much a hand wobbles from one drawing of a hero to the next (fractions of the panel).
constexpr float kWobble = 0.012f;
// Where the joystick finger goes down (fractions of the screen: low in the middle, where the
// joystick rests and no widget is, else beside it when a crate or a foe lies under the thumb),
// and how far it pushes (fraction of the screen height).
constexpr glm::vec2 kAnchors[] = {{0.5f, 0.78f}, {0.5f, 0.88f}, {0.3f, 0.82f}, {0.7f, 0.82f}, {0.5f, 0.68f}};
constexpr float kReach = 0.15f;
// The hero shoots what is a little inside its range, so a step back does not end the volley.
constexpr float kRangeShare = 0.9f;
// Room kept from the enemy kinds' dangers: an armed bomb's blast, an idle bomb, a plant's bite,
// a shooter's line of fire (how far beyond its detection radius, how wide on each side).
constexpr float kBlastMargin = 1.5f;
constexpr float kBombDistance = 2.5f;
constexpr float kBiteMargin = 0.04f;
constexpr float kFireReachMargin = 2.0f;
constexpr float kFireHalfWidth = 0.8f;
// How far from a volcano's landing spot the hero keeps: the rock, the hero's half width and a
// step to spare.
constexpr float kRockFallRadius = 1.1f;
// A shooter or plant this near is gone for; the hero stands this share of its range from it.
constexpr float kShooterSeen = 14.0f;
constexpr float kShootingSpotShare = 0.8f;
// A player does not stand forever before a target the hero cannot hit: after this long standing,
// it walks on for a while.
constexpr double kLongestStand = 5.0;
constexpr double kWalkOn = 1.5;
// Walking that gains less than this in this long is stuck against something: step aside.
constexpr float kProgress = 0.3f;
constexpr double kProgressWindow = 2.0;
constexpr double kSidestep = 1.0;
// A pusher this close to its next charge is dodged already.
constexpr float kChargeWarning = 0.7f;
// How far short of the ground's far edge the hero stops when the level shows no finish.
constexpr float kEdgeMargin = 1.5f;
constexpr float kBelowFeet = 1.0f;
// How far from its straight way the hero turns aside for a power-up.
constexpr float kPickupDetour = 3.0f;
// Real seconds the drawing steps may take before the level is given up, and the card may
// take to show a button.
constexpr double kDrawLimit = 60.0;
constexpr double kCardLimit = 20.0;
// Taps on the pause button and its restart before a given-up level is left some other way.
constexpr int kMostGiveUpTaps = 8;
constexpr const char* kMultiplierButton = "RewardMultiplierButton";
constexpr const char* kSaveMeVideoButton = "VideoButton";
constexpr const char* kSaveMeCloseButton = "CloseButton";
constexpr int kMostCardTaps = 12;
constexpr double kReadResults = 1.5;
constexpr const char* kWeaponStrokeWidget = "WeaponDrawPanel";
const std::vector<glm::vec2> kDefaultWeapon = {{0.42f, 0.25f}, {0.5f, 0.5f}, {0.58f, 0.75f}};

bool Shown(const std::string& widget) { return UiTree::FindWidget(widget) != nullptr; }

// A component's flag read by its field name, so the bot needs no header of the class.
bool Flag(Component* c, const char* field) {
  JsonFieldWriter w;
  c->Fields(w);
  const json j = w.Result();
  const auto it = j.is_object() ? j.find(field) : j.end();
  return it != j.end() && it->is_boolean() && it->get<bool>();
}

// Where a node's box lies in the world: its collider's box when it has one, else its own scale.
struct Extent {
  glm::vec3 centre;
  glm::vec3 half;
};
Extent ExtentOf(Node* n) {
  const glm::vec3 scale = glm::abs(n->LossyScale());
  if (auto* box = n->GetComponent<BoxCollider>()) {
    return {n->TransformPoint(box->center()), 0.5f * glm::abs(box->size()) * scale};
  }
  return {n->Position(), 0.5f * scale};
}

}  // namespace

AutoPlayer::AutoPlayer(int levels, unsigned long long seed, std::vector<bot::StrokeSet> heroes)
    : levels_(levels), seed_(seed), heroes_(std::move(heroes)) {}

double AutoPlayer::Now() const { return engine()->clock().realtimeSinceStartup; }
double AutoPlayer::GameNow() const { return engine()->clock().time; }
void AutoPlayer::Pause(double seconds) { resumeAt_ = Now() + seconds; }

bool AutoPlayer::Tap(const std::string& widget) {
  if (!input_ || !Shown(widget)) return false;
  if (!input_->TapWidget(widget)) return false;
  Pause(kAfterTap);
  return true;
}

void AutoPlayer::OnSceneLoaded(int index) {
  Lift();
  holding_ = false;
  if (step_ == Step::Done) return;
  if (static_cast<int>(played_.size()) >= levels_) {
    Stop("");
    return;
  }
  step_ = index == kGameScene ? Step::Start : Step::WaitScene;
  stepSince_ = Now();
  if (index == kGameScene) StartLevel();
}

void AutoPlayer::StartLevel() {
  GameManager* gm = GameManager::get();
  const int shown = gm ? gm->currentFakeLevelIndex : 0;
  attempt_ = shown == lastShown_ ? attempt_ + 1 : 0;
  lastShown_ = shown;
  hero_ = {};
  nextStroke_ = 0;
  drawTries_ = 0;
  weaponTries_ = 0;
  kills_ = 0;
  revives_ = 0;
  kinds_.clear();
  tracked_.clear();
  playButtons_.clear();
  ended_.reset();
  cardTaps_ = 0;
  shopped_ = false;
  waveZones_.clear();
  finishLines_.clear();
  hazards_.clear();
  nextScan_ = 0.0;
  shootingSince_ = -1.0;
  walkOnUntil_ = sidestepUntil_ = 0.0;
  Pause(0.5);
}

void AutoPlayer::OnEndOfFrame() {
  if (!input_) input_ = engine()->GetSystem<InputSystem>();
  if (!wallStart_) {
    wallStart_ = std::chrono::steady_clock::now();
    gameStart_ = GameNow();
  }
  if (step_ == Step::Done || !input_) return;
  GameManager* gm = GameManager::get();
  const bool sending = step_ == Step::Start || step_ == Step::Draw || step_ == Step::Rig || step_ == Step::Weapon ||
                       step_ == Step::Send;
  if (sending && gm && gm->currentState == GameState::Playing) {
    step_ = Step::Play;
    playStart_ = GameNow();
    progressMark_ = glm::vec3(0.0f);
    progressSince_ = Now();
    for (const std::string& b : ShownButtons()) playButtons_.insert(b);
  }
  // The enemies a won level's end sweeps away are no kills of the hero's.
  if (step_ == Step::Play && gm && gm->currentState == GameState::Playing) CountKills();
  if (Now() < resumeAt_ || input_->HasPendingInput()) return;
  Think();
}

void AutoPlayer::Think() {
  GameManager* gm = GameManager::get();
  DrawManager* dm = DrawManager::get();
  if (step_ == Step::WaitScene || !gm || !dm) return;

  if (gm->currentState == GameState::Results && step_ != Step::Card && step_ != Step::Leaving &&
      step_ != Step::GiveUp) {
    EndLevel(!DrawManager::lostLastGame);
    // The results come half a second later; a player reads them a moment before tapping on.
    Pause(kReadResults);
    return;
  }

  // The rating prompt covers the screen until it is answered.
  if (std::optional<std::string> answer = bot::PickRatingButton(Shown("RatingMainPanel"))) {
    Tap(*answer);
    Pause(0.8);
    return;
  }

  switch (step_) {
    case Step::Start: {
      UIManager* ui = gm->uIManager.get();
      if (ui && ui->initialSetupComplete) {
        step_ = Step::Draw;
        stepSince_ = Now();
      } else {
        Tap("TapToStartButton");
        Pause(0.5);
      }
      break;
    }
    case Step::Draw:
    case Step::Rig:
    case Step::Weapon:
    case Step::Send:
      if (Now() - stepSince_ > kDrawLimit) {
        Stop("the hero could not be drawn and sent on shown level " + std::to_string(gm->currentFakeLevelIndex));
        return;
      }
      if (dm->currentGamePhase == GamePhase::DRAW_CHARACTER) {
        DrawHero();
      } else if (dm->currentGamePhase == GamePhase::RIGGING) {
        // Manual rigging: without markers the game rigs the drawing by itself.
        if (!Tap("GoToDrawWeaponButton")) Tap("CreateAndStartPlayingButton");
      } else if (dm->currentGamePhase == GamePhase::DRAW_WEAPON) {
        ArmHero();
      }
      break;
    case Step::Play:
      if (PlayBossLoot()) return;
      if (GameNow() - playStart_ > kPlayLimit) {
        GiveUp();
        return;
      }
      if (AnswerSaveMe()) break;
      Steer();
      break;
    case Step::Card:
    case Step::Leaving:
      PassCard();
      break;
    case Step::GiveUp:
      RestartFromPause();
      break;
    default:
      break;
  }
}

bool AutoPlayer::AnswerSaveMe() {
  auto* offer = engine()->FindObjectOfType<SaveMePopupController>(false);
  if (!offer || !offer->node()->activeInHierarchy()) {
    offerSeen_ = false;
    return false;
  }
  if (!offerSeen_) {
    // A player reads the offer a moment before tapping; its buttons take their places meanwhile.
    offerSeen_ = true;
    Lift();
    Pause(0.5);
    return true;
  }
  if (holding_) {
    // The joystick finger leaves the screen first: a tap while it is down would be a second
    // finger, which the offer's buttons do not take.
    Lift();
    Pause(0.2);
    return true;
  }
  bot::SaveMeView view;
  view.videoReady = VideoReady();
  view.skipMode = offer->isSkipGameMode;
  view.videoRunning = offer->watchingVideo();
  view.revivesTaken = revives_;
  const auto button = bot::PickSaveMeButton(view, kSaveMeVideoButton, kSaveMeCloseButton);
  if (button && Tap(*button) && *button == kSaveMeVideoButton) {
    ++revives_;
    std::cout << "bot: takes the save-me video on shown level " << lastShown_ << std::endl;
  }
  Pause(0.5);
  return true;
}

void AutoPlayer::EndLevel(bool won) {
  Lift();
  const GameManager* gm = GameManager::get();
  bot::LevelReport r;
  r.shown = gm ? gm->currentFakeLevelIndex : 0;
  const int slot = gm ? gm->currentLevelPrefabIndex : -1;
  r.layout = gm && slot >= 0 && slot < gm->LayoutCount() ? gm->levels[static_cast<std::size_t>(slot)].name : "?";
  r.won = won;
  // A level that ended before the hero was sent took no time in play.
  r.seconds = step_ == Step::Play ? GameNow() - playStart_ : 0.0;
  r.kills = kills_;
  r.kinds = kinds_;
  if (PowerupsManager* powerups = PowerupsManager::get()) {
    for (PowerupType t : powerups->pickedUp) r.powerups.push_back(EnumName(t));
  }
  ended_ = r;
  step_ = Step::Card;
  stepSince_ = Now();
}

void AutoPlayer::GiveUp() {
  // Counted lost, then played again from the pause menu, as a player stuck in a level does.
  EndLevel(false);
  Finish(*ended_);
  step_ = Step::GiveUp;
  stepSince_ = Now();
  giveUpTaps_ = 0;
}

void AutoPlayer::RestartFromPause() {
  if (++giveUpTaps_ > kMostGiveUpTaps) {
    Stop("the pause menu does not restart the level");
    return;
  }
  if (Tap("HudRestartButton")) {
    step_ = Step::Leaving;
    stepSince_ = Now();
    Pause(1.0);
    return;
  }
  if (!Tap("PauseButton")) Pause(0.5);
}

void AutoPlayer::DrawHero() {
  step_ = Step::Draw;
  if (heroes_.empty()) {
    Stop("there is no hero to draw in content/bot");
    return;
  }
  if (!shopped_ && BuyColour()) return;
  if (hero_.strokes.empty()) {
    // A drawing that did not take is wiped before the next try.
    if (drawTries_ > 0 && Tap("EraseButton")) {
      hero_.strokes.clear();
    }
    const GameManager* gm = GameManager::get();
    const int shown = gm ? gm->currentFakeLevelIndex : 0;
    const int pick = attempt_ * 7 + drawTries_;
    const bot::StrokeSet& set = heroes_[bot::PickStrokeSet(seed_, shown, pick, heroes_.size())];
    hero_ = bot::Varied(set, seed_ * 1000003ull + static_cast<unsigned long long>(shown) * 97ull +
                                 static_cast<unsigned long long>(pick), kWobble);
    nextStroke_ = 0;
  }
  if (nextStroke_ < hero_.strokes.size()) {
    // The swatch first, when the set names one and it is not the brush already.
    if (!colorPicked_ && nextStroke_ < hero_.colors.size() &&
        (nextStroke_ == 0 || hero_.colors[nextStroke_] != hero_.colors[nextStroke_ - 1])) {
      colorPicked_ = true;
      if (Tap(hero_.colors[nextStroke_])) return;
    }
    input_->StrokeWidget("DrawPanel", hero_.strokes[nextStroke_], kStrokeFrames);
    colorPicked_ = false;
    ++nextStroke_;
    Pause(0.15);
    return;
  }
  // Every stroke is down: rig. Still drawing a moment later means nothing took; start over.
  if (Tap("GoToRiggingButton")) {
    ++drawTries_;
    hero_ = {};
    Pause(0.6);
  }
}

void AutoPlayer::ArmHero() {
  step_ = Step::Weapon;
  if (weaponTries_ > 0 && Tap("CreateAndStartPlayingButton")) {
    step_ = Step::Send;
    // A level that will not be played without a weapon keeps the phase: try arming again.
    if (weaponTries_ > 4) Stop("the hero could not be armed");
    ++weaponTries_;
    Pause(0.6);
    return;
  }
  // A ready-made weapon when the level offers some, every other level or so; else drawn. A
  // locked one refuses the tap: only the player's own weapons are picked.
  std::vector<std::string> ready;
  for (WeaponButton* w : engine()->FindObjectsOfType<WeaponButton>(false)) {
    const std::string& b = w->node()->name();
    if (b.rfind("WeaponButton", 0) == 0 && !w->isLocked && Shown(b)) ready.push_back(b);
  }
  std::sort(ready.begin(), ready.end());
  const GameManager* gm = GameManager::get();
  const std::size_t pick = bot::PickStrokeSet(seed_ + 17ull, gm ? gm->currentFakeLevelIndex : 0, weaponTries_,
                                              ready.size() * 2 + 1);
  if (pick < ready.size()) {
    Tap(ready[pick]);
  } else {
    input_->StrokeWidget(kWeaponStrokeWidget, hero_.weapon.empty() ? kDefaultWeapon : hero_.weapon, kStrokeFrames);
    Pause(0.3);
  }
  ++weaponTries_;
}

void AutoPlayer::ScanLevel() {
  nextScan_ = Now() + 1.0;
  waveZones_.clear();
  finishLines_.clear();
  hazards_.clear();
  rockFalls_.clear();
  pickups_.clear();
  GameManager* gm = GameManager::get();
  Node* level = gm && gm->currentLevel ? gm->currentLevel->node() : nullptr;
  if (!level) return;
  // The far end: the farthest edge of the walkable ground, a step short of it.
  farEnd_ = level->Position();
  bool ground = false;
  for (Component* c : level->GetComponentsInChildren<Component>(false)) {
    if (!c->enabled()) continue;
    const std::string type = c->TypeName();
    const glm::vec3 at = c->node()->Position();
    if (type == "NavWalkable") {
      const Extent e = ExtentOf(c->node());
      const glm::vec3 edge = e.centre + glm::vec3(0.0f, 0.0f, e.half.z - kEdgeMargin);
      if (!ground || edge.z > farEnd_.z) farEnd_ = edge;
      ground = true;
    } else if (!ground && at.z > farEnd_.z) {
      farEnd_ = at;
    }
    if (StillLying(c->node())) pickups_.emplace_back(c->node());
    if (type == "EnemySpawnTrigger") {
      waveZones_.push_back(at);
    } else if (type == "OnDefenderEnterTrigger") {
      if (Flag(c, "isFinishLine")) finishLines_.push_back(at);
    } else if (type == "LavaTrigger" || type == "KillerTrigger") {
      const Extent e = ExtentOf(c->node());
      hazards_.push_back({e.centre, std::max(0.5f, std::max(e.half.x, e.half.z)), e.centre.y + e.half.y});
    } else if (auto* vulcano = dynamic_cast<const ShootingVulcano*>(c)) {
      if (auto fall = RockFall(*vulcano)) {
        rockFalls_.push_back({*fall, kRockFallRadius});
        hazards_.push_back({*fall, kRockFallRadius, fall->y + 0.5f});
      }
    }
  }
}

std::optional<glm::vec3> AutoPlayer::RockFall(const ShootingVulcano& vulcano) const {
  // Every rock flies the same way: from the crater along the push, so it falls on one spot of
  // the ground the volcano stands on.
  const Node* rock = engine()->Templates().Has(vulcano.projectilePrefab.name)
                         ? engine()->Templates().Get(vulcano.projectilePrefab.name)
                         : nullptr;
  const Rigidbody* body = rock ? rock->GetComponent<Rigidbody>() : nullptr;
  if (!body || body->mass() <= 0.0f) return std::nullopt;
  const glm::vec3 mouth = vulcano.shootPoint ? vulcano.shootPoint->Position() : vulcano.node()->Position();
  return bot::RockLanding(mouth, vulcano.shootForce / body->mass(), -Physics::gravity.y, vulcano.node()->Position().y);
}

void AutoPlayer::Steer() {
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  if (!hero || hero->isDead) {
    Lift();
    // A fallen hero may be offered a second chance before the level ends: answered like a card.
    if (hero) {
      if (const auto button = bot::PickCardButton(FreshButtons())) Tap(*button);
    }
    return;
  }
  if (Now() >= nextScan_) ScanLevel();
  const glm::vec3 at = hero->node()->Position();

  std::vector<glm::vec3> enemies, targets;
  std::vector<float> enemyHealth;
  std::vector<bool> enemyRooted;
  std::vector<bot::Threat> threats;
  std::vector<bot::Danger> dangers, bites;
  std::vector<bot::FireLine> lines;
  if (EnemyController* ec = EnemyController::get()) {
    for (const Ref<Stickman>& e : ec->LivingEnemies()) {
      if (!e || e->isDead || !e->node()->activeInHierarchy()) continue;
      SeeDanger(*e, dangers, bites, lines);
      // A foe no shot can hurt (a mole underground) is not worth standing still for.
      if (!e->invincible) {
        enemies.push_back(e->node()->Position());
        enemyHealth.push_back(e->health);
        enemyRooted.push_back(dynamic_cast<const StickmanEnemyShooter*>(e.get()) ||
                              dynamic_cast<const StickmanEnemyPlant*>(e.get()));
        threats.push_back({bot::ThreatKind::Foe, e->node()->Position(), e->node()->Position()});
      }
      if (auto threat = ThreatOf(*e, at)) threats.push_back(*threat);
    }
  }
  GameManager* gm = GameManager::get();
  if (gm && gm->currentLevel) {
    for (const Ref<PlayerTarget>& t : gm->currentLevel->playerTargets) {
      if (t && t->node()->activeInHierarchy()) targets.push_back(t->node()->Position());
    }
  }
  const double now = Now();
  const glm::vec3 heading = bot::NextGoal(at, waveZones_, finishLines_, farEnd_);
  const glm::vec2 dodge = bot::DodgeDirection(at, heading, threats);
  if (dodge != glm::vec2(0.0f)) {
    shootingSince_ = -1.0;
    progressMark_ = at;
    progressSince_ = now;
    Hold(bot::DragOffset(dodge, kReach * static_cast<float>(Screen::height)));
    return;
  }
  const float range = hero->attackRange * kRangeShare;
  // Out of a blast, a bite or a line of fire first: shooting waits until the hero stands safe.
  dangers.insert(dangers.end(), bites.begin(), bites.end());
  dangers.insert(dangers.end(), rockFalls_.begin(), rockFalls_.end());
  if (const glm::vec2 away = bot::EscapeDirection(at, dangers, lines); away != glm::vec2(0.0f)) {
    shootingSince_ = -1.0;
    progressSince_ = now;
    progressMark_ = at;
    Hold(bot::DragOffset(away, kReach * static_cast<float>(Screen::height)));
    return;
  }
  // Shooters never come to the hero: the hero goes to them, between their lines of fire.
  // Plants are walked around (their bites are hazards) and shot only once in sight.
  std::optional<glm::vec3> spot;
  if (const StickmanEnemyShooter* shooter = NearestShooter(at)) {
    std::vector<glm::vec2> muzzles;
    const glm::vec3 from = shooter->node()->Position();
    for (const Ref<SimpleShootingWeapon>& m : shooter->weapons) {
      if (m) muzzles.push_back({m->node()->Position().x - from.x, m->node()->Position().z - from.z});
    }
    spot = bot::ShootingSpot(at, from, muzzles, range * kShootingSpotShare);
  }
  // Out of the hero's sight a rooted enemy cannot be shot, nor does it come into sight by
  // itself: no reason to stand still for it.
  for (std::size_t i = enemies.size(); i-- > 0;) {
    if (enemyRooted[i] && !bot::InSight(at, enemies[i])) {
      enemies.erase(enemies.begin() + static_cast<std::ptrdiff_t>(i));
      enemyHealth.erase(enemyHealth.begin() + static_cast<std::ptrdiff_t>(i));
    }
  }
  // An enemy in range is fought for as long as the shots hurt it; a target only for a while.
  // Neither holds the hero for ever when it cannot be hit (a target behind a kerb, a foe below
  // the view): after a long stand without harm done, it walks on for a while.
  if (now >= walkOnUntil_) {
    const bool enemyNear = bot::ShouldStopToShoot(at, enemies, range);
    if (enemyNear || bot::ShouldStopToShoot(at, targets, range)) {
      float foeHealth = 0.0f;
      for (std::size_t i = 0; i < enemies.size(); ++i) {
        if (bot::ShouldStopToShoot(at, {enemies[i]}, range)) foeHealth += enemyHealth[i];
      }
      if (shootingSince_ < 0.0 || (enemyNear && foeHealth < standHealth_ - 1e-3f)) shootingSince_ = now;
      standHealth_ = foeHealth;
      if (now - shootingSince_ < kLongestStand) {
        Lift();
        progressSince_ = now;
        progressMark_ = at;
        return;
      }
      walkOnUntil_ = now + kWalkOn;
    }
  }
  shootingSince_ = -1.0;

  glm::vec3 goal = spot ? *spot : bot::NextGoal(at, waveZones_, finishLines_, farEnd_);
  // A power-up or a key near the way is taken on the way (a shooter to face comes first).
  std::vector<glm::vec3> lying;
  for (const Ref<Node>& p : pickups_) {
    if (p && p->activeInHierarchy() && StillLying(p.get())) lying.push_back(p->Position());
  }
  const std::optional<glm::vec3> waypoint = spot ? std::nullopt : bot::PickupWaypoint(at, goal, lying, kPickupDetour);
  if (waypoint && glm::distance(glm::vec2(waypoint->x, waypoint->z), glm::vec2(at.x, at.z)) > 0.3f) goal = *waypoint;
  // A zone whose top lies well below the hero's feet catches falls off the ground: nothing to
  // walk around.
  std::vector<bot::Hazard> onTheWay;
  for (const bot::Hazard& h : hazards_) {
    if (h.top > at.y - kBelowFeet) onTheWay.push_back(h);
  }
  for (const bot::Hazard& h : bot::DangersAsHazards(bites)) onTheWay.push_back(h);
  glm::vec2 walk = bot::WalkDirection(at, goal, onTheWay);
  if (walk == glm::vec2(0.0f)) {
    // On the goal: stand and wait for the level to end.
    Lift();
    progressMark_ = at;
    progressSince_ = now;
    return;
  }
  // Stuck against something: a step to the side, then on again.
  if (glm::distance(at, progressMark_) > kProgress) {
    progressMark_ = at;
    progressSince_ = now;
  } else if (now - progressSince_ > kProgressWindow) {
    sidestepUntil_ = now + kSidestep;
    sidestepSign_ = -sidestepSign_;
    progressSince_ = now;
  }
  if (now < sidestepUntil_) walk = glm::normalize(glm::vec2(sidestepSign_ * -walk.y, sidestepSign_ * walk.x) + 0.3f * walk);
  Hold(bot::DragOffset(walk, kReach * static_cast<float>(Screen::height)));
}

std::optional<bot::Threat> AutoPlayer::ThreatOf(const Stickman& e, const glm::vec3& hero) {
  const glm::vec3 at = e.node()->Position();
  if (auto* boxer = dynamic_cast<const StickmanEnemyBoxer*>(&e)) {
    if (boxer->boxing) return bot::Threat{bot::ThreatKind::Boxer, at, at};
  } else if (auto* pusher = dynamic_cast<const StickmanEnemyPusher*>(&e)) {
    const bool coming = pusher->pushingEnabled && pusher->pushingCounter > pusher->pushingPeriod - kChargeWarning;
    if (pusher->enemyActivated && (!pusher->pushingEnabled || coming)) return bot::Threat{bot::ThreatKind::Pusher, at, at};
  } else if (auto* jumper = dynamic_cast<const StickmanEnemyJumper*>(&e)) {
    // Before it springs the bot reckons the landing as the jumper will.
    if (jumper->jumping) {
      const glm::vec3 mark = jumper->flying ? jumper->markedPosition
                                            : StickmanEnemyJumper::LandingMark(at, hero, jumper->maxJumpDistance);
      return bot::Threat{bot::ThreatKind::Jumper, at, mark};
    }
  } else if (auto* mole = dynamic_cast<const StickmanEnemyMole*>(&e)) {
    if (mole->digging && !mole->onSurface) return bot::Threat{bot::ThreatKind::Mole, at, mole->markedPosition};
  }
  return std::nullopt;
}

const StickmanEnemyShooter* AutoPlayer::NearestShooter(const glm::vec3& hero) const {
  const StickmanEnemyShooter* best = nullptr;
  float nearest = kShooterSeen;
  if (EnemyController* ec = EnemyController::get()) {
    for (const Ref<Stickman>& e : ec->LivingEnemies()) {
      auto* s = dynamic_cast<const StickmanEnemyShooter*>(e.get());
      if (!s || s->plain() || s->isDead || !s->node()->activeInHierarchy()) continue;
      const float d = glm::distance(s->node()->Position(), hero);
      if (d < nearest) {
        nearest = d;
        best = s;
      }
    }
  }
  return best;
}

void AutoPlayer::SeeDanger(const Stickman& enemy, std::vector<bot::Danger>& dangers, std::vector<bot::Danger>& bites,
                           std::vector<bot::FireLine>& lines) const {
  const glm::vec3 at = enemy.node()->Position();
  if (auto* bomb = dynamic_cast<const StickmanEnemyBomb*>(&enemy)) {
    // A bomb is kept at a distance; once red it may leap or blow at any moment.
    dangers.push_back({at, bomb->armed() ? bomb->hurtRange + kBlastMargin : kBombDistance});
  } else if (auto* plant = dynamic_cast<const StickmanEnemyPlant*>(&enemy)) {
    if (!plant->plain()) bites.push_back({at, plant->attackRange + kBiteMargin});
  } else if (auto* shooter = dynamic_cast<const StickmanEnemyShooter*>(&enemy)) {
    // Its lines matter while it loads a volley: the flattening gives the hero time to step aside.
    if (shooter->plain() || !shooter->loading) return;
    for (const Ref<SimpleShootingWeapon>& muzzle : shooter->weapons) {
      if (!muzzle) continue;
      const glm::vec3 out = muzzle->node()->Position() - at;
      const glm::vec2 flat(out.x, out.z);
      if (glm::length(flat) < 1e-3f) continue;
      lines.push_back({at, glm::normalize(flat), shooter->detectionRadius + kFireReachMargin, kFireHalfWidth * shooter->node()->LossyScale().x});
    }
  }
}

void AutoPlayer::Hold(glm::vec2 offset) {
  if (!holding_) {
    const glm::vec2 screen(static_cast<float>(Screen::width), static_cast<float>(Screen::height));
    std::vector<glm::vec2> places;
    for (const glm::vec2& a : kAnchors) places.push_back(a * screen);
    const QuarnJoystick* stick = engine()->FindObjectOfType<QuarnJoystick>(false);
    anchor_ = bot::PickThumbPoint(places, [stick](glm::vec2 p) { return stick && stick->PointOverTarget(p); });
    input_->TouchDown(anchor_);
    holding_ = true;
    held_ = anchor_;
    // The joystick sits under the finger from the next frame: the push follows it.
    return;
  }
  const glm::vec2 to = anchor_ + offset;
  if (glm::distance(to, held_) > 0.5f) {
    input_->TouchMove(to);
    held_ = to;
  }
}

void AutoPlayer::Lift() {
  if (!holding_ || !input_) return;
  input_->TouchUp(held_);
  holding_ = false;
}

void AutoPlayer::CountKills() {
  for (auto it = tracked_.begin(); it != tracked_.end();) {
    if (!*it || (*it)->isDead) {
      ++kills_;
      it = tracked_.erase(it);
    } else {
      ++it;
    }
  }
  EnemyController* ec = EnemyController::get();
  if (!ec) return;
  for (const Ref<Stickman>& e : ec->LivingEnemies()) {
    if (!e || e->isDead) continue;
    const std::string kind = e->TypeName();
    if (std::find(kinds_.begin(), kinds_.end(), kind) == kinds_.end()) kinds_.push_back(kind);
    const bool known = std::any_of(tracked_.begin(), tracked_.end(), [&](const Ref<Stickman>& t) { return t.get() == e.get(); });
    if (!known) tracked_.push_back(e);
  }
}

std::vector<std::string> AutoPlayer::ShownButtons() const {
  std::vector<std::string> names;
  for (Button* b : engine()->FindObjectsOfType<Button>(false)) {
    if (b->enabled() && b->IsInteractable() && Shown(b->node()->name())) names.push_back(b->node()->name());
  }
  return names;
}

std::vector<std::string> AutoPlayer::FreshButtons() const {
  std::vector<std::string> fresh;
  for (const std::string& b : ShownButtons()) {
    if (!playButtons_.count(b)) fresh.push_back(b);
  }
  return fresh;
}

void AutoPlayer::PassCard() {
  if (step_ == Step::Card && ended_) {
    Finish(*ended_);
    if (step_ == Step::Done) return;
  }
  if (PlayChestRoom()) return;
  if (PlayItemProgress()) return;
  bot::MultiplierView multiplier;
  if (auto* m = engine()->FindObjectOfType<RewardMultiplierController>(false)) {
    multiplier.offersVideo = m->offersVideo;
    multiplier.videoRunning = m->showingRewardedVideo;
  }
  if (const auto button = bot::PickResultButton(FreshButtons(), kMultiplierButton, multiplier); button && Tap(*button)) {
    // A card may lead to another screen before the next level: each one gets its own wait,
    // but a button that never leads anywhere does not hold the bot for ever.
    if (++cardTaps_ > kMostCardTaps) {
      Stop("the level's end does not go on, whatever is tapped");
      return;
    }
    step_ = Step::Leaving;
    stepSince_ = Now();
    Pause(1.0);
    return;
  }
  if (Now() - stepSince_ > kCardLimit) {
    if (static_cast<int>(played_.size()) >= levels_) {
      // The last level is played; the card simply has nothing to tap.
      Stop("");
    } else {
      Stop("the level's end offers no button to go on");
    }
    return;
  }
  Pause(0.25);
}

bool AutoPlayer::PlayBossLoot() {
  auto* loot = engine()->FindObjectOfType<BossLootController>(false);
  if (!loot || !loot->showing()) return false;
  Lift();
  const bot::VideoOffer offer{loot->offersVideo, loot->showingRewardedVideo};
  if (const auto button = bot::PickBossLootButton(offer, "TakeLootButton", "LeaveLootButton")) Tap(*button);
  Pause(1.0);
  return true;
}

bool AutoPlayer::PlayItemProgress() {
  auto* progress = engine()->FindObjectOfType<KeepOrLooseController>(false);
  if (!progress || !progress->offering()) return false;
  GameManager* gm = GameManager::get();
  const int shown = gm ? gm->currentFakeLevelIndex : 0;
  if (progress->showingRewardedVideo) {
    Pause(0.5);
    return true;
  }
  const std::vector<std::string> shownButtons = ShownButtons();
  const auto has = [&](const char* name) {
    return std::find(shownButtons.begin(), shownButtons.end(), name) != shownButtons.end();
  };
  if (bot::TakesItemProgress(shown, progress->offersVideo) && has("GetItButton")) {
    Tap("GetItButton");
  } else if (has("LoseItButton")) {
    Tap("LoseItButton");
  }
  // The way out comes a couple of seconds after the panel.
  Pause(0.5);
  return true;
}

void AutoPlayer::Finish(const bot::LevelReport& level) {
  // The report may be the pending one itself: keep the copy before the pending one is cleared.
  played_.push_back(level);
  ended_.reset();
  step_ = Step::Leaving;
  std::cout << bot::ReportLine(played_.back()) << std::endl;
  // After the last level the card is still tapped, so the result is kept as a player keeps
  // it: the next scene (or a card without a button) ends the run.
}

void AutoPlayer::Stop(const std::string& why) {
  Lift();
  const bool finished = static_cast<int>(played_.size()) >= levels_;
  if (!finished) {
    stoppedEarly_ = true;
    std::cerr << "inkbrawl: the bot stopped after " << played_.size() << " of " << levels_
              << " levels: " << why << '\n';
  }
  const double wall = wallStart_ ? std::chrono::duration<double>(std::chrono::steady_clock::now() - *wallStart_).count() : 0.0;
  const double game = GameNow() - gameStart_;
  const int won = static_cast<int>(std::count_if(played_.begin(), played_.end(), [](const bot::LevelReport& l) { return l.won; }));
  char summary[160];
  std::snprintf(summary, sizeof summary, "bot: %zu levels, %d won, %d lost; %.1f game seconds in %.1f wall seconds (%.1fx)",
                played_.size(), won, static_cast<int>(played_.size()) - won, game, wall, wall > 0.0 ? game / wall : 0.0);
  std::cout << summary << std::endl;
  step_ = Step::Done;
  Application::Quit();
}

namespace {

IB_PLUGIN(Bot, 90) {
  if (options.autoplay <= 0) return;
  engine.AddSystem(std::make_unique<AutoPlayer>(options.autoplay, options.seed,
                                                bot::LoadStrokeSets(Application::contentPath + "/bot")));
}

void WriteBot(Engine& engine, nlohmann::json& out) {
  AutoPlayer* bot = engine.GetSystem<AutoPlayer>();
  if (!bot) return;
  nlohmann::json list = nlohmann::json::array();
  for (const bot::LevelReport& l : bot->played()) {
    list.push_back({{"shown", l.shown}, {"layout", l.layout}, {"result", l.won ? "won" : "lost"},
                    {"seconds", l.seconds}, {"kills", l.kills}, {"kinds", l.kinds}, {"powerups", l.powerups}});
  }
  out["bot"] = list;
}

const bool kDumpRegistered = (RegisterDumpWriter(WriteBot), true);

}  // namespace
bool AutoPlayer::VideoReady() {
  ServicesManager* services = ServicesManager::get();
  return services && services->adsManager && services->adsManager->IsRewardedReady();
}

}  // namespace ib
