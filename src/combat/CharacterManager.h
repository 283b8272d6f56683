#pragma once
// The hero deployment controller. It keeps a blank hero in the modelling zone for the drawing
// phases to build on (currentDefender), sends the finished hero into the level (a spinning
// jump onto the layout's spawn zone, standing on the ground and facing +Z), walks it by the
// joystick in the physics step (never out of the bottom of the view), lets it attack while it
// stands, plays its victory walk, loses the level when it dies (or offers the save-me video
// when one is ready) and keeps the hero of a won level for the next one (previousDefender
// survives the scene reload, parked out of sight at (500, 500, 500)).
//
// The spawn zone is the node the level layout names "SpawnZone" when the scene sets none.

#include <vector>

#include "combat/StickmanDefender.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Singleton.h"
#include "platform/core/BoundingBox.h"
#include "platform/tween/EaseCurve.h"

namespace ib {


class CharacterManager : public Component {
  IB_COMPONENT(CharacterManager)
  IB_SINGLETON(CharacterManager)
 public:
  CharacterManager();
  ~CharacterManager() override;

  bool invertControls = false;
  // One is picked at random for every new blank hero.
  std::vector<TemplateRef> defenderPrefabs;
  Ref<Node> modelingZone;
  Ref<Node> spawnZone;
  Ref<StickmanDefender> currentDefender;
  Ref<StickmanDefender> currentGroundDefender;
  Event<Stickman*> onStickmanDie;
  BoundingBox readjustedBounds;
  // The hero kept from the previous level, parked far away; survives scene reloads.
  static inline Ref<StickmanDefender> previousDefender;
  EaseCurve jumpAnimation;
  bool characterMovementDisable = false;
  bool moveByTransform = false;
  // The joystick's last value, each axis -1..1 (+vertical walks into the level, +Z).
  float _horizontalMovement = 0.0f;
  float _verticalMovement = 0.0f;
  float speed = 5.0f;
  bool startedMoving = false;
  bool characterCanMove = true;
  float speedMultiplier = 1.0f;
  glm::vec3 fixedLookPoint{0.0f};
  // How high the landing jump rises and how long it takes.
  float jumpPower = 3.0f;
  float jumpDuration = 1.0f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Walks the hero and lets it attack.
  void FixedUpdate() override;

  // Clones a random hero template under the modelling zone as the blank hero.
  void NewDefender();
  // Sends the finished hero (false) or the kept one (true) into the level.
  void SendCharacter(bool reusePrevious);
  // Fits the hero's collision boxes to its drawing (new heroes).
  void AdjustBounds();
  // The joystick's value of this frame (ignored while input is off).
  void Move(glm::vec2 newMovement);
  // The hero searches its target and aims when there is anything to attack.
  void AttackBehaviour();
  // After a win: the hero walks on a moment, then strikes its victory pose.
  void ShowCelebration(bool win);
  // The hero died: the save-me offer when a rewarded video is ready, else the level is lost.
  void OnDefenderDie(Stickman* hero);
  // The save-me video was watched: the hero comes back.
  void OnRewardSeen();
  // Shows or hides the drawing's attach points on the blank hero.
  void ToggleAttachPoints();
  // Keeps the hero in play for the next level.
  void SaveCurrentDefender();
  // The kept hero becomes the hero the drawing phases build on (the weapon phase arms it
  // again) and is no longer kept; nothing happens when no hero is kept.
  void BuildOnKeptHero();
  // Destroys the kept hero.
  void DestroyPreviousCharacter();
  // Where a hero put at the spawn zone stands: its drawing's lowest point on the ground
  // below the spawn zone.
  glm::vec3 GroundedSpawnPosition(const StickmanDefender& hero);
  // The layout's spawn zone (found in the level when the scene names none); null when absent.
  Node* SpawnZone();
  // Whether a rewarded video could be shown now to save the hero.
  static bool RewardedVideoReady();

 private:
  Task EnableAnimatorNextFrame(Ref<StickmanDefender> hero);
  Task VictoryWalk(float delay);
  void SetHeroFlag(const char* name, bool value);
};

}  // namespace ib
