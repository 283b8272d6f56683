#pragma once
// The player's hero as a fighter. Its template stands on the fighter skeleton, whose ordered
// attach points receive the drawn parts at rigging; it carries the collision boxes and the
// renderer whose centre the drawing is centred on.
//
// In play it picks its own target (the nearest enemy on screen within range, else the nearest
// level target), or the one the player taps; it turns toward it and fires copies of its weapon
// (or of its gun's bullet, or its default throwable) at an aim point that closes on the target
// over a fifth of a second. The shooting clip's release calls DoRangedAttack, so the clip sets
// the cadence; the triple shot fires volleys on its own timer instead. A hit knocks it back,
// low health tints the screen edge red, and after a save-me video it comes back to life.

#include <vector>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "combat/Stickman.h"

namespace ib {

class Animator;
class BoxCollider;
class GameManager;
class ParticleSystem;
class Renderer;
class FighterSkeleton;
class Rigidbody;

class StickmanDefender : public Stickman {
  IB_COMPONENT(StickmanDefender)
 public:
  StickmanDefender();
  ~StickmanDefender() override;

  // The weapon on the arm, or the default throwable when the hero has no weapon.
  Ref<Node> currentProjectile;
  bool hasWeapon = false;
  Ref<Node> bottomBarPlaceholder;
  // Extra shots per volley; above 0 the hero fires volleys straight ahead (triple shot).
  int multishootNShots = 0;
  // Above 0 the hero is a giant: it never shoots and breaks stones.
  float currentSizeIncrement = 0.0f;
  Ref<Rigidbody> rb;
  bool showingAttachPoints = false;
  bool hurtSequence = false;
  // The hero's own collision box and the one it walks with (sized to the drawing when sent).
  Ref<BoxCollider> selfCollider;
  bool ableToAttack = false;
  Ref<Node> currentTargetTransform;
  // What the next shot clones (a scene node; a gun's bullet is a template instead).
  Ref<Node> throwingPiece;
  // The template's stand-in body: the drawing's centre is put where this renderer's centre is.
  Ref<Renderer> selfRenderer;
  float rotationSpeed = 5.0f;
  float attackRotationSpeed = 5.0f;
  float shootForce = 5.0f;
  float attackRange = 3.55f;
  Ref<BoxCollider> movementCollider;
  Ref<ParticleSystem> spinParticles;
  float repelForce = 100.0f;
  Ref<GameManager> gManager;
  glm::vec3 upVector{0.0f, 1.0f, 0.0f};
  bool showingDamagePanel = false;
  float damagePanelApparitionPercentage = 0.2f;
  float overridenTargetNullificationCounter = 0.0f;
  float overridenTargetNullificationMaxTime = 2.0f;
  bool isInvulnerable = false;
  bool canMoveAndShoot = false;
  TemplateRef bulletParticles;
  Ref<Node> overridenTarget;
  bool closestEnemyIsAereal = false;
  glm::vec3 shootingPoint{0.0f};
  float shootingAccuracySpeed = 5.0f;
  float accuracy = 0.0f;
  Ref<Node> lastTransform;
  float multishootAttackFrequency = 0.2f;
  float lastMultiAttack = 0.0f;
  float weaponRegenerationDivisor = 0.5f;
  glm::quat targetRotation{1.0f, 0.0f, 0.0f, 0.0f};
  // Shots launched since the hero was made (every copy of a volley counts).
  int shotsFired = 0;
  // What the power-ups change about the shots: above 1 they hit harder and push further;
  // above 0 they pass through everything they cross, or fly on to the next enemy that many
  // times after a hit.
  float forceMultiplier = 1.0f;
  int piercingShots = 0;
  int shotBounces = 0;
  // Enemies lose track of an invisible hero and wander.
  bool isInvisible = false;
  // The hero's scale before it grew into a giant (kept while it is one).
  glm::vec3 normalScale{1.0f};

  bool multiShotEnabled() const { return multishootNShots > 0; }
  bool destroyEnemyOnTouch() const { return currentSizeIncrement > 0.0f; }
  Animator* animator();

  void Fields(FieldVisitor& v) override;
  // Hides the movement hint once the hero dies.
  void Awake() override;
  // Regeneration, taps on targets, the low-health tint and forgetting an old tapped target.
  void Update() override;
  // The aim point and the volley timer.
  void LateUpdate() override;
  // A knock-back or a weapon's regrowth cut short by the hero going away is over.
  void OnDisable() override;
  // Stones break under a giant.
  void OnCollisionEnter(const Collision& c) override;

  // The hero enters play: its body becomes dynamic and its own box solid.
  void SendToPlayground();
  // Picks the target and turns toward it (each physics step the hero may attack in).
  void FindObjectivesToAttack();
  // Turns one step toward a point (at the hero's height).
  void LookAtPosition(const glm::vec3& point);
  // The camera shakes while a giant hero walks.
  void ShakeIfGiant(bool isMoving);
  // Back to life after a save-me video.
  void Revive();
  // Shows or hides the drawing's attach-point markers.
  void ToggleAttachPoints();
  // Fires one shot (or a volley) at the aim point; the shooting clip calls it at its release.
  void DoRangedAttack();

  // The nearest living enemy if it is within range and on screen, else null.
  Node* GetClosestEnemy();
  // The nearest level target if it is within range and on screen, else null.
  Node* GetClosestPlayerTarget();
  // Whether a world point lies outside the level camera's view.
  static bool IsOutOfScreen(const glm::vec3& point);
  // An enemy's on-screen test looks a little above its feet.
  bool IsOutOfScreen(const Stickman& enemy) const;

  FighterSkeleton* skeleton() const;
  // The attach points in rigging order (0 head, 1 torso, 2 left arm, 3 right leg, 4 right arm,
  // 5 left leg); empty when the template has no skeleton.
  std::vector<Node*> AttachPoints() const;
  Node* AttachPoint(int index) const;
  // The index of the attach point the node hangs under (the nearest one above it), or -1.
  int AttachPointIndexOf(const Node* node) const;

 protected:
  void DisplayDamageEffects(Node* attacker) override;
  bool IsShielded() const override { return isInvulnerable; }
  bool FillsBarsAtCreation() const override { return false; }

 private:
  void ManualSelectTarget();
  void DoExtraAttack();
  // Chooses what the next shot clones and returns where it starts.
  glm::vec3 SetProjectileAndGetPosition();
  // A flying copy of the piece at the point; null when there is nothing to fire.
  Node* CreateProjectile(const glm::vec3& start);
  glm::vec3 GetMainForce(const glm::vec3& start) const;
  void SetupProjectile(Node* shot);
  void SetMultiShoot(Node* shot, const glm::vec3& force);
  void AddBulletParticles(Node* shot);
  // A copy of the piece to fire, placed at the point, not yet flying.
  Node* ClonePiece(const glm::vec3& start);
  void Launch(Node* shot, const glm::vec3& impulse);
  Task RestoreWeapon();
  Task GetDamageSequence(glm::vec3 from);
  Task ReviveSequence();
  void SetFlag(const char* name, bool value);

  Ref<Animator> animator_;
  // A gun fires its bullet template; otherwise throwingPiece is cloned.
  TemplateRef throwingTemplate_;
  bool inPlay_ = false;
  bool restoringWeapon_ = false;
};

}  // namespace ib
