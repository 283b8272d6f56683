/*
 * Runs the hero: it chooses targets, aims, makes and launches shots, and handles being hurt and
 * revived. Update and LateUpdate stay idle until SendToPlayground sets inPlay_.
 * FindObjectivesToAttack stores the target in currentTargetTransform, LateUpdate draws
 * shootingPoint toward it, and GetMainForce turns that point into the impulse of a shot.
 * SetProjectileAndGetPosition must run before ClonePiece, because it chooses the template or piece
 * that ClonePiece copies. DoRangedAttack follows this path for single shots and volleys, while
 * DoExtraAttack, started by a tap, aims at its target directly.
 */
#include "combat/StickmanDefender.h"

#include <algorithm>

#include "combat/CameraController.h"
#include "combat/EnemyController.h"
#include "combat/FiringWeapon.h"
#include "combat/HealthBarController.h"
#include "combat/HeroAiming.h"
#include "combat/PlayerTarget.h"
#include "combat/Projectile.h"
#include "combat/ThrowableWeapon.h"
#include "combat/WeaponBullet.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/anim/FighterSkeleton.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/media/Haptics.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Collision.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"
#include "services/FxManager.h"
#include "platform/audio/Audio.h"
#include "services/GameSounds.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanDefender);
IB_AT_STARTUP(RegisterStickmanDefenderBase) {
  ComponentRegistry::RegisterBase("StickmanDefender", "Stickman");
  RegisterMethod<StickmanDefender>("DoRangedAttack", &StickmanDefender::DoRangedAttack);
  RegisterMethod<StickmanDefender>("Revive", &StickmanDefender::Revive);
  RegisterMethod<StickmanDefender>("ToggleAttachPoints", &StickmanDefender::ToggleAttachPoints);
}

namespace {

constexpr float kTapRayLength = 30.0f;
constexpr float kThrowableScale = 0.12f;

unsigned TapLayers() { return Layers::Mask({"Enemy", "Destroyable"}); }

glm::vec3 Flat(const glm::vec3& v) { return {v.x, 0.0f, v.z}; }

// Turns a vector sideways and keeps its height and length: (0, 0, 5) turned by 90 degrees becomes
// (5, 0, 0).
glm::vec3 TurnedAboutUp(const glm::vec3& v, float degrees) {
  return glm::angleAxis(glm::radians(degrees), glm::vec3(0.0f, 1.0f, 0.0f)) * v;
}

void SetRenderersEnabled(Node* root, bool on) {
  for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) r->SetEnabled(on);
}

}  // namespace

StickmanDefender::StickmanDefender() = default;
StickmanDefender::~StickmanDefender() = default;

void StickmanDefender::Fields(FieldVisitor& v) {
  Stickman::Fields(v);
  v.Field("currentProjectile", currentProjectile);
  v.Field("hasWeapon", hasWeapon);
  v.Field("bottomBarPlaceholder", bottomBarPlaceholder);
  v.Field("multishootNShots", multishootNShots);
  v.Field("currentSizeIncrement", currentSizeIncrement);
  v.Field("selfCollider", selfCollider);
  v.Field("selfRenderer", selfRenderer);
  v.Field("rotationSpeed", rotationSpeed);
  v.Field("attackRotationSpeed", attackRotationSpeed);
  v.Field("shootForce", shootForce);
  v.Field("attackRange", attackRange);
  v.Field("movementCollider", movementCollider);
  v.Field("spinParticles", spinParticles);
  v.Field("repelForce", repelForce);
  v.Field("upVector", upVector);
  v.Field("damagePanelApparitionPercentage", damagePanelApparitionPercentage);
  v.Field("overridenTargetNullificationMaxTime", overridenTargetNullificationMaxTime);
  v.Field("isInvulnerable", isInvulnerable);
  v.Field("canMoveAndShoot", canMoveAndShoot);
  v.Field("bulletParticles", bulletParticles);
  v.Field("shootingAccuracySpeed", shootingAccuracySpeed);
  v.Field("multishootAttackFrequency", multishootAttackFrequency);
  v.Field("weaponRegenerationDivisor", weaponRegenerationDivisor);
}

void StickmanDefender::Awake() {
  Stickman::Awake();
  gManager = GameManager::get();
  // The listener captures nothing and looks the manager up at the moment of death, so it holds no
  // pointer that could go stale.
  OnStickmanDeath.AddListener([] {
    GameManager* gm = GameManager::get();
    if (gm && gm->uIManager) gm->uIManager->KillFingerAnimation();
  });
}

Animator* StickmanDefender::animator() {
  // Looked up on first use and kept; while none is found, the next call searches again.
  if (!animator_) animator_ = GetComponent<Animator>();
  return animator_.get();
}

void StickmanDefender::SetFlag(const char* name, bool value) {
  Animator* a = animator();
  // An animator without this parameter is left alone, so callers need not know which flags it has.
  if (a && a->HasParameter(name)) a->SetBool(name, value);
}

// ---- Entering play ----

void StickmanDefender::SendToPlayground() {
  rb = GetComponent<Rigidbody>();
  if (rb) rb->SetIsKinematic(false);
  if (selfCollider) selfCollider->SetEnabled(true);
  gManager = GameManager::get();
  // The hero's bars are filled here rather than in Awake. Setting inPlay_ afterwards is what opens
  // Update and LateUpdate.
  FillBars();
  inPlay_ = true;
}

// ---- Every frame ----

void StickmanDefender::Update() {
  if (!inPlay_) return;
  UpdateHealthRegeneration();
  if (Input::GetMouseButtonDown(0)) ManualSelectTarget();

  // The percentage is a fraction of the maximum: 0.25 of 10 gives a threshold of 2.5. Health 2
  // shows the panel, 3 hides it, and exactly 2.5 leaves it as it is. showingDamagePanel keeps the
  // calls to one per crossing instead of one per frame.
  const float threshold = maxHealth * damagePanelApparitionPercentage;
  GameManager* gm = GameManager::get();
  UIManager* ui = gm ? gm->uIManager.get() : nullptr;
  if (health < threshold && !showingDamagePanel) {
    showingDamagePanel = true;
    if (ui) ui->ShowDamagePanel();
  } else if (health > threshold && showingDamagePanel) {
    showingDamagePanel = false;
    if (ui) ui->HideDamagePanel();
  }

  // ManualSelectTarget sets this counter to zero when a tap hits something, so a tapped target is
  // given up once the maximum time has passed since the last such tap.
  overridenTargetNullificationCounter += Time::deltaTime();
  if (overridenTargetNullificationCounter > overridenTargetNullificationMaxTime) overridenTarget = nullptr;
}

void StickmanDefender::LateUpdate() {
  if (!inPlay_) return;
  Node* target = currentTargetTransform.get();
  if (target && !IsOutOfScreen(target->Position())) {
    // Accuracy belongs to one target: on a switch it starts from zero, and the aim has to converge
    // anew. A target that is off the screen reaches neither branch, so the aim point stays where
    // it was.
    if (target != lastTransform.get()) accuracy = 0.0f;
    AimStep aim = ConvergeAim(shootingPoint, target->Position(), accuracy, shootingAccuracySpeed * Time::deltaTime());
    shootingPoint = aim.point;
    accuracy = aim.accuracy;
    lastTransform = target;
  } else if (!target) {
    // Without a target the aim point drifts back to a spot 0.6 above the hero's position and one
    // unit ahead, at six times shootingAccuracySpeed.
    const glm::vec3 rest = node()->Position() + glm::vec3(0.0f, 0.6f, 0.0f) + node()->Forward();
    shootingPoint = MoveTowards(shootingPoint, rest, shootingAccuracySpeed * 6.0f * Time::deltaTime());
  }

  if (multishootNShots > 0) {
    lastMultiAttack += Time::deltaTime();
    // multishootAttackFrequency is used as the seconds between volleys, so a larger value means
    // fewer of them. The timer restarts from zero, and any time beyond the limit is dropped.
    if (lastMultiAttack > multishootAttackFrequency) {
      lastMultiAttack = 0.0f;
      DoRangedAttack();
    }
  }
}

void StickmanDefender::OnDisable() {
  // The sequences end with the hero: a knock-back's flag must not keep later ones off, and a
  // weapon thrown just before must not stay invisible on the arm of a revived hero.
  hurtSequence = false;
  if (restoringWeapon_ && currentProjectile) SetRenderersEnabled(currentProjectile.get(), true);
  restoringWeapon_ = false;
}

// ---- Targets ----

bool StickmanDefender::IsOutOfScreen(const glm::vec3& point) {
  // Without a main camera every point counts as off the screen, so neither closest-target search
  // finds anything.
  Camera* cam = Camera::Main();
  return !cam || !OnScreen(cam->WorldToViewportPoint(point));
}

bool StickmanDefender::IsOutOfScreen(const Stickman& enemy) const {
  return IsOutOfScreen(enemy.node()->Position() + upVector);
}

Node* StickmanDefender::GetClosestEnemy() {
  EnemyController* registry = EnemyController::get();
  if (!registry) return nullptr;
  const std::vector<Ref<Stickman>>& living = registry->LivingEnemies();
  if (living.empty()) return nullptr;
  std::vector<glm::vec3> at;
  at.reserve(living.size());
  for (const Ref<Stickman>& e : living) at.push_back(e->node()->Position());
  const int i = NearestIndex(at, node()->Position());
  Stickman* nearest = living[static_cast<std::size_t>(i)].get();
  // Only the nearest enemy is tested. When it is out of range or off the screen the result is
  // null, and a farther enemy is not tried.
  if (glm::distance(at[static_cast<std::size_t>(i)], node()->Position()) > attackRange || IsOutOfScreen(*nearest))
    return nullptr;
  return nearest->node();
}

Node* StickmanDefender::GetClosestPlayerTarget() {
  LevelView* level = gManager ? gManager->currentLevel.get() : nullptr;
  if (!level) return nullptr;
  std::vector<Node*> targets;
  std::vector<glm::vec3> at;
  for (const Ref<PlayerTarget>& t : level->playerTargets) {
    // Skipped entries go into neither list, so an index found in one list stays valid for the
    // other. If nothing is left, NearestIndex gives a negative value, which is caught below.
    if (!t || t->IsDestroyed()) continue;
    targets.push_back(t->node());
    at.push_back(t->node()->Position());
  }
  const int i = NearestIndex(at, node()->Position());
  if (i < 0) return nullptr;
  const std::size_t k = static_cast<std::size_t>(i);
  if (glm::distance(at[k], node()->Position()) > attackRange || IsOutOfScreen(at[k])) return nullptr;
  return targets[k];
}

void StickmanDefender::FindObjectivesToAttack() {
  // A giant hero picks no targets; currentTargetTransform and the shooting flag keep their last
  // values.
  if (currentSizeIncrement > 0.0f) return;
  if (overridenTarget && glm::distance(overridenTarget->Position(), node()->Position()) > attackRange)
    overridenTarget = nullptr;

  Node* target = nullptr;
  // A tapped target comes before the closest enemy. While it is inactive it is passed over but not
  // forgotten, so it can count again if it comes back before its time runs out.
  if (overridenTarget && overridenTarget->activeInHierarchy()) {
    target = overridenTarget.get();
  } else {
    target = GetClosestEnemy();
    LevelView* level = gManager ? gManager->currentLevel.get() : nullptr;
    // The level's own targets are a fallback, searched only when no enemy qualifies.
    if (!target && level && !level->playerTargets.empty()) target = GetClosestPlayerTarget();
  }
  currentTargetTransform = target;

  if (target && glm::distance(target->Position(), node()->Position()) <= attackRange) {
    if (multiShotEnabled()) {
      // Volleys come from the timer alone: a shooting clip still playing from before the
      // power-up would otherwise throw extra volleys between them.
      SetFlag("IsShooting", false);
      return;
    }
    LookAtPosition(target->Position());
    SetFlag("IsShooting", true);
  } else {
    SetFlag("IsShooting", false);
  }
}

void StickmanDefender::ManualSelectTarget() {
  Camera* cam = Camera::Main();
  if (!cam) return;
  const Ray ray = cam->ScreenPointToRay(Input::mousePosition());
  const unsigned mask = TapLayers();
  for (const RaycastHit& hit : Physics::RaycastAll(ray.origin, ray.direction, kTapRayLength, mask)) {
    Node* n = hit.node();
    if (!n || !((1u << n->layer()) & mask)) continue;
    overridenTargetNullificationCounter = 0.0f;
    // When the ray passes through several objects, the last one in the returned list stays
    // selected.
    overridenTarget = n;
  }
  // This looks at the stored target and not at the hits of this tap, so a tap on empty ground also
  // fires at an earlier choice that is still set and in range.
  if (overridenTarget && glm::distance(overridenTarget->Position(), node()->Position()) <= attackRange)
    DoExtraAttack();
}

void StickmanDefender::LookAtPosition(const glm::vec3& point) {
  Node* self = node();
  const glm::vec3 at = self->Position();
  Node* target = currentTargetTransform.get();
  glm::vec3 look;
  float step = 0.0f;
  // When the hero may shoot on the move, a current target wins over the point passed in: the hero
  // faces its target while walking elsewhere.
  if (canMoveAndShoot && target) {
    look = target->Position();
    step = attackRotationSpeed;
  } else {
    look = point;
    if (look == at) return;
    step = target ? attackRotationSpeed : rotationSpeed;
  }
  // The height difference is dropped so that the hero turns without tilting. A point straight
  // above or below leaves no direction, and the rotation stays as it is.
  const glm::vec3 direction = Flat(look - at);
  if (glm::length(direction) <= 1e-6f) return;
  targetRotation = TurnToward(self->Rotation(), direction, step);
  if (targetRotation != glm::quat(1.0f, 0.0f, 0.0f, 0.0f)) self->SetRotation(targetRotation);
}

void StickmanDefender::ShakeIfGiant(bool isMoving) {
  if (currentSizeIncrement <= 0.0f) return;
  CameraController* cam = gManager ? gManager->cameraController.get() : nullptr;
  if (!cam) return;
  if (isMoving) {
    cam->MakePlayGroundShake();
  } else {
    cam->StopPlaygroundShake();
  }
}

// ---- Shots ----

glm::vec3 StickmanDefender::SetProjectileAndGetPosition() {
  glm::vec3 base = node()->Position();
  if (selfCollider) base = selfCollider->node()->TransformPoint(selfCollider->center());
  // Adds 0.25 on all three axes: a collider centre at (0, 0.5, 0) gives (0.25, 0.75, 0.25). This
  // start is used when there is no weapon.
  base += glm::vec3(0.25f);
  glm::vec3 start = base;
  if (hasWeapon) {
    if (!currentProjectile) {
      Log::Warning("Character Has Weapon but currentProjectile is null, Check this");
      return base;
    }
    FiringWeapon* gun = currentProjectile->GetComponentInChildren<FiringWeapon>(true);
    // A gun fires its bullet template and stays in the hand; a weapon without one is itself the
    // piece that is thrown. Just one of throwingTemplate_ and throwingPiece is set in either case,
    // so ClonePiece has a single source.
    if (gun && !gun->bulletPrefab.empty()) {
      throwingTemplate_ = gun->bulletPrefab;
      throwingPiece = nullptr;
      start = gun->node()->Position();
    } else {
      throwingTemplate_ = {};
      throwingPiece = currentProjectile;
      start = currentProjectile->Position();
    }
    // Limits the height alone: a hand raised to 2.4 still starts the shot at 2.0, and x and z are
    // kept.
    start.y = std::clamp(start.y, -0.18f, 2.0f);
  } else {
    throwingTemplate_ = {};
    throwingPiece = currentProjectile;
  }

  if (multiShotEnabled()) {
    Node* nearest = GetClosestEnemy();
    // For a volley this replaces the start found above but keeps the chosen template or piece.
    // With the hero at height 0, an enemy above 0.2 makes the shot start at 0.8; a lower one, or
    // none, at 0.4.
    closestEnemyIsAereal = nearest && nearest->Position().y > 0.2f;
    start = node()->Position() + node()->Forward() * 0.2f + glm::vec3(0.0f, closestEnemyIsAereal ? 0.8f : 0.4f, 0.0f);
    start.y = std::clamp(start.y, 0.05f, 1.5f);
  }
  return start;
}

Node* StickmanDefender::ClonePiece(const glm::vec3& start) {
  Engine* engine = this->engine();
  if (!engine) return nullptr;
  Node* shot = nullptr;
  if (!throwingTemplate_.empty()) {
    const Node* bullet = engine->Templates().Get(throwingTemplate_.name);
    if (bullet) shot = engine->Templates().Instantiate(throwingTemplate_.name, start, bullet->Rotation());
  } else if (Node* piece = throwingPiece.get()) {
    // A copy of the piece as it stands in the world (a weapon sits under the arm's bones).
    shot = engine->Templates().InstantiateCopy(*piece, nullptr);
    if (shot) {
      shot->SetActive(true);
      // The copy has no parent, so its local scale has to carry the whole world scale: a weapon at
      // 0.5 under an arm scaled by 2 becomes 1.
      shot->SetLocalScale(piece->LossyScale());
      shot->SetPositionAndRotation(start, piece->Rotation());
      // The weapon in the hand may be invisible just now, waiting for RestoreWeapon, and its copy
      // must still be seen.
      SetRenderersEnabled(shot, true);
    }
  }
  if (!shot) return nullptr;
  // Without a weapon the thrown piece gets one fixed size, which replaces the scale copied from
  // the original.
  if (!hasWeapon) shot->SetLocalScale(glm::vec3(kThrowableScale));
  shot->SetPosition(start);
  Rigidbody* body = shot->GetComponent<Rigidbody>();
  if (!body) body = shot->AddComponent<Rigidbody>();
  body->SetIsKinematic(false);
  // Without gravity the shot keeps to the straight line that its impulse gives it.
  body->SetUseGravity(false);
  return shot;
}

// Used for normal shots and volleys. DoExtraAttack calls ClonePiece instead, so an extra shot does
// not make the weapon vanish from the hand.
Node* StickmanDefender::CreateProjectile(const glm::vec3& start) {
  Node* shot = ClonePiece(start);
  if (!shot) return nullptr;
  // A weapon thrown whole leaves the hand and grows back.
  if (hasWeapon && currentProjectile && !shot->GetComponentInChildren<WeaponBullet>(true)) {
    SetRenderersEnabled(currentProjectile.get(), false);
    StartSequence(RestoreWeapon());
  }
  return shot;
}

Task StickmanDefender::RestoreWeapon() {
  restoringWeapon_ = true;
  // During volleys the weapon is back on the next frame, without the growing. Otherwise
  // weaponRegenerationDivisor multiplies the times: a value of 2 keeps the weapon invisible for
  // 0.3 seconds and lets it grow for 0.4.
  if (multiShotEnabled()) {
    co_await NextFrame();
  } else {
    co_await Wait(weaponRegenerationDivisor * 0.15f);
  }
  restoringWeapon_ = false;
  // Read after the wait, since the hero may hold another weapon by now, or none.
  Node* weapon = currentProjectile.get();
  if (!weapon) co_return;
  for (MeshRenderer* r : weapon->GetComponentsInChildren<MeshRenderer>(true)) {
    r->SetEnabled(true);
    if (multiShotEnabled()) continue;
    Node* part = r->node();
    // A grow still running ends first, so the part grows back to its whole size.
    DOKill(part, true);
    // From() makes the tween run from 0 up to the scale the part has now, which is why the earlier
    // grow had to be finished first.
    DOScale(part, 0.0f, weaponRegenerationDivisor * 0.2f).From();
  }
}

glm::vec3 StickmanDefender::GetMainForce(const glm::vec3& start) const {
  if (multiShotEnabled()) return node()->Forward() * shootForce;
  // A single shot flies at shootingPoint and not at the target itself, so one fired before the aim
  // has converged can miss. The impulse has the length shootForce at any distance.
  const glm::vec3 d = shootingPoint - start;
  if (glm::length(d) <= 1e-6f) return node()->Forward() * shootForce;
  return glm::normalize(d) * shootForce;
}

void StickmanDefender::Launch(Node* shot, const glm::vec3& impulse) {
  if (Rigidbody* body = shot->GetComponent<Rigidbody>()) body->AddImpulse(impulse);
  // Counts projectiles and not attacks: a volley with two copies adds 3.
  shotsFired += 1;
}

void StickmanDefender::SetupProjectile(Node* shot) {
  shot->SetLayerRecursively(Layers::IndexOf("Projectile"));
  // A thrown piece without a collider gets a convex one built from the vertices of its first mesh,
  // so that it can hit something.
  if (!shot->GetComponentInChildren<Collider>(true) && !hasWeapon) {
    auto* shape = shot->AddComponent<MeshCollider>();
    shape->SetConvex(true);
    if (MeshFilter* filter = shot->GetComponentInChildren<MeshFilter>(true); filter && filter->sharedMesh()) {
      std::vector<glm::vec3> points;
      for (const auto& vtx : filter->sharedMesh()->vertices) points.push_back(vtx.position);
      shape->SetMesh(std::move(points));
    }
  }
  Projectile* p = shot->GetComponentInChildren<Projectile>(true);
  if (!p) p = shot->AddComponent<Projectile>();
  p->isThrown = true;
  p->forceMultiplier = forceMultiplier;
  p->bouncesLeft = shotBounces;
  if (piercingShots > 0) p->MakePiercing();
}

void StickmanDefender::SetMultiShoot(Node* shot, const glm::vec3& force) {
  Engine* engine = this->engine();
  if (!engine) return;
  // Each angle yields one extra copy, turned away from the main force; the original shot is
  // launched straight ahead by DoRangedAttack.
  for (float angle : MultiShotAngles(multishootNShots)) {
    Node* copy = engine->Templates().InstantiateCopy(*shot, nullptr);
    if (!copy) continue;
    copy->SetPositionAndRotation(shot->Position(), shot->Rotation());
    if (!bulletParticles.empty()) AddBulletParticles(copy);
    Launch(copy, TurnedAboutUp(force, angle));
  }
  // The original gets its particles only after the loop. Added earlier, they would be copied along
  // with it, and the copies would carry them twice.
  if (!bulletParticles.empty()) AddBulletParticles(shot);
}

void StickmanDefender::AddBulletParticles(Node* shot) {
  Engine* engine = this->engine();
  if (!engine || bulletParticles.empty()) return;
  // The particles hang on the shot's first child when there is one, otherwise on the shot itself.
  Node* holder = shot->ChildCount() > 0 ? shot->Child(0) : shot;
  if (Node* halo = engine->Templates().Instantiate(bulletParticles, holder)) {
    halo->SetLocalPosition(glm::vec3(0.0f));
    halo->SetLocalRotation(glm::quat(1.0f, 0.0f, 0.0f, 0.0f));
  }
}

void StickmanDefender::DoRangedAttack() {
  // A single shot needs a target, but a volley goes out along the hero's forward even without one.
  if (!currentTargetTransform && !multiShotEnabled()) return;
  const glm::vec3 start = SetProjectileAndGetPosition();
  Node* shot = CreateProjectile(start);
  if (!shot) return;
  Audio::Play(sounds::kShot);
  const glm::vec3 force = GetMainForce(start);
  // The copies of a volley are made from the shot before it flies.
  SetupProjectile(shot);
  if (WeaponBullet* bullet = shot->GetComponentInChildren<WeaponBullet>(true))
    bullet->SetupBullet(force, multiShotEnabled());
  if (multiShotEnabled()) SetMultiShoot(shot, force);
  // The particles of a volley were already added in SetMultiShoot, so this covers the single shot
  // alone.
  if (canMoveAndShoot && !bulletParticles.empty() && !multiShotEnabled()) AddBulletParticles(shot);
  Launch(shot, force);
}

void StickmanDefender::DoExtraAttack() {
  Node* target = overridenTarget ? overridenTarget.get() : currentTargetTransform.get();
  if (!target) return;
  const glm::vec3 start = SetProjectileAndGetPosition();
  Node* shot = ClonePiece(start);
  if (!shot) return;
  // Aims straight at the target's position, without the slow convergence of shootingPoint, so a
  // tapped shot is accurate at once.
  const glm::vec3 d = target->Position() - start;
  const glm::vec3 force = (glm::length(d) > 1e-6f ? glm::normalize(d) : node()->Forward()) * shootForce;
  if (WeaponBullet* bullet = shot->GetComponentInChildren<WeaponBullet>(true)) bullet->SetupBullet(force, false);
  SetupProjectile(shot);
  Launch(shot, force);
  ThrowableWeapon* throwable = shot->GetComponentInChildren<ThrowableWeapon>(true);
  if (throwable && throwable->splitInMultipleShoots) {
    throwable->SplitInThree(force);
    // Together with the one counted by Launch this makes three, one for each part of the split.
    shotsFired += 2;
  }
}

// ---- Hurt, revive, stones ----

void StickmanDefender::DisplayDamageEffects(Node* attacker) {
  // A hit during a running knock-back still costs health but does not push again. An inactive hero
  // starts no sequence.
  if (!node()->activeInHierarchy() || hurtSequence) return;
  // Without an attacker the hero's own position is passed, which gives a zero distance and
  // therefore no push.
  StartSequence(GetDamageSequence(attacker ? attacker->Position() : node()->Position()));
}

Task StickmanDefender::GetDamageSequence(glm::vec3 from) {
  hurtSequence = true;
  if (rb) {
    rb->SetIsKinematic(false);
    rb->SetVelocity(glm::vec3(0.0f));
    // The old velocity is cleared first and the direction normalized, so the push has the same
    // strength at any speed or distance. It is stopped again after 0.1 seconds.
    const glm::vec3 away = node()->Position() - from;
    if (glm::length(away) > 1e-6f) rb->AddImpulse(glm::normalize(away) * repelForce);
  }
  Haptics::Play(HapticPattern::MediumImpact);
  co_await Wait(0.1f);
  if (rb) rb->SetVelocity(glm::vec3(0.0f));
  hurtSequence = false;
}

void StickmanDefender::Revive() {
  GameManager* gm = GameManager::get();
  // With no level controller to run the sequence, the hero stays down.
  if (gm) gm->StartSequence(ReviveSequence());
}

Task StickmanDefender::ReviveSequence() {
  // Runs on the level controller: the hero itself is switched off until it stands again.
  Ref<StickmanDefender> self(this);
  co_await Wait(0.5f);
  // The hero may be destroyed during the wait, and everything below uses its members.
  if (!self) co_return;
  GameManager* gm = GameManager::get();
  if (gm && gm->fxManager) gm->fxManager->MakeEnergyNova(node()->Position());
  node()->SetActive(true);
  // Restores health but leaves isDead set. Until that is cleared at the end, DecreaseHealth
  // returns early and the hero loses nothing.
  ResetHealth();
  // The screen bar went away at zero: it comes back full with the hero.
  FillBars();
  if (spinParticles) spinParticles->Play();
  // One full relative turn in 0.75 seconds, so the hero ends up facing the way it began.
  DORotate(node(), {0.0f, 360.0f, 0.0f}, 0.75f, RotateMode::FastBeyond360).SetRelative();
  // A second to get away before it can be hurt again.
  co_await Wait(1.0f);
  if (self) isDead = false;
}

void StickmanDefender::OnCollisionEnter(const Collision& c) {
  if (currentSizeIncrement <= 0.0f || !c.collider) return;
  Node* stone = c.collider->node();
  if (!stone || !stone->CompareTag("Stone")) return;
  while (stone->ChildCount() > 0) stone->Child(stone->ChildCount() - 1)->SetParent(nullptr, true);
  if (gManager && gManager->fxManager) gManager->fxManager->MakeStoneBreaking(stone->Position());
  // The children were detached above with their world placement kept, so they stay in play when
  // the stone is switched off.
  stone->SetActive(false);
}

void StickmanDefender::ToggleAttachPoints() {
  showingAttachPoints = !showingAttachPoints;
  // Only the markers' own meshes: the drawn parts hang below them.
  for (Node* p : AttachPoints()) {
    if (!p) continue;
    for (MeshRenderer* r : p->GetComponents<MeshRenderer>()) r->SetEnabled(showingAttachPoints);
  }
}

// ---- The skeleton ----

FighterSkeleton* StickmanDefender::skeleton() const { return GetComponent<FighterSkeleton>(); }

// Empty entries are kept as null, so a position in this list equals the index that AttachPoint
// takes; callers must check for null.
std::vector<Node*> StickmanDefender::AttachPoints() const {
  std::vector<Node*> out;
  if (FighterSkeleton* s = skeleton()) {
    for (auto& p : s->attachPoints) out.push_back(p.get());
  }
  return out;
}

Node* StickmanDefender::AttachPoint(int index) const {
  FighterSkeleton* s = skeleton();
  if (!s || index < 0 || index >= static_cast<int>(s->attachPoints.size())) return nullptr;
  return s->attachPoints[static_cast<std::size_t>(index)].get();
}

int StickmanDefender::AttachPointIndexOf(const Node* n) const {
  std::vector<Node*> points = AttachPoints();
  // Climbs from the node toward the root, so a part hanging two levels below point 3 gives 3. The
  // climb ends at the hero's own node, and a node under no attach point gives -1.
  for (const Node* at = n; at; at = at->Parent()) {
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (points[i] && points[i] == at) return static_cast<int>(i);
    }
    if (at == node()) break;
  }
  return -1;
}

}  // namespace ib
