/*
 * Takes the hero from the drawing zone into the level, steers it there and handles its victory,
 * death and reuse. Three references carry that flow: currentDefender is the blank being drawn on,
 * currentGroundDefender the hero in play and previousDefender the one kept for another round.
 * SendCharacter moves a hero into play and prepares the next blank, after which FixedUpdate turns
 * the input stored by Move into steps and attacks. Two flags hold the hero back:
 * characterMovementDisable makes Move ignore input, while characterCanMove stops the displacement
 * only.
 */
#include "combat/CharacterManager.h"

#include <limits>

#include "combat/CameraController.h"
#include "combat/EnemyController.h"
#include "combat/HealthBarController.h"
#include "combat/StickmanDefender.h"
#include "creation/DrawManager.h"
#include "creation/MonsterBodyPart.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "flow/UIManager.h"
#include "platform/anim/Animator.h"
#include "platform/audio/Audio.h"
#include "platform/core/Application.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/media/Haptics.h"
#include "platform/core/Time.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Camera.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/NodeTweens.h"
#include "services/FxManager.h"
#include "services/GameSounds.h"
#include "services/MaxAdsManager.h"
#include "services/ServicesManager.h"

namespace ib {

IB_REGISTER_COMPONENT(CharacterManager);

IB_AT_STARTUP(RegisterCharacterManagerCalls) {
  RegisterMethod<CharacterManager, bool>("SendCharacter", &CharacterManager::SendCharacter);
  RegisterMethod<CharacterManager>("SaveCurrentDefender", &CharacterManager::SaveCurrentDefender);
  RegisterMethod<CharacterManager>("DestroyPreviousCharacter", &CharacterManager::DestroyPreviousCharacter);
  RegisterMethod<CharacterManager>("OnRewardSeen", &CharacterManager::OnRewardSeen);
  RegisterMethod<CharacterManager>("ToggleAttachPoints", &CharacterManager::ToggleAttachPoints);
  RegisterMethod<CharacterManager>("AttackBehaviour", &CharacterManager::AttackBehaviour);
}

namespace {

// The box around the hero's drawn parts (the meshes it shows); false when it shows none.
bool DrawingBounds(const Node& hero, BoundingBox& out) {
  bool any = false;
  // What is switched off (the template's stand-in body, the health bar before landing, the
  // throwable kept in the pocket) is no part of the drawing.
  for (MeshRenderer* r : hero.GetComponentsInChildren<MeshRenderer>(false)) {
    if (!r->enabled()) continue;
    BoundingBox b = r->bounds();
    // The first box is copied, not merged, so whatever the caller's box held before cannot widen
    // the result.
    if (!any) {
      out = b;
      any = true;
    } else {
      out.Encapsulate(b);
    }
  }
  return any;
}

}  // namespace

CharacterManager::CharacterManager() = default;
CharacterManager::~CharacterManager() = default;

void CharacterManager::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("invertControls", invertControls);
  v.Field("defenderPrefabs", defenderPrefabs);
  v.Field("modelingZone", modelingZone);
  v.Field("spawnZone", spawnZone);
  v.Field("onStickmanDie", onStickmanDie);
  v.Field("jumpAnimation", jumpAnimation);
  v.Field("moveByTransform", moveByTransform);
  v.Field("speed", speed);
  v.Field("speedMultiplier", speedMultiplier);
  v.Field("jumpPower", jumpPower);
  v.Field("jumpDuration", jumpDuration);
}

void CharacterManager::Awake() {
  NewDefender();
  Ref<CharacterManager> self(this);
  // The listener holds a Ref and tests it, so it does nothing once the manager is gone.
  onStickmanDie.AddListener([self](Stickman* hero) {
    if (self) self->OnDefenderDie(hero);
  });
  if (StickmanDefender* kept = previousDefender.get()) kept->node()->SetRotation(glm::quat(1, 0, 0, 0));
}

// Clones a random template under modelingZone and makes it currentDefender. Each failure returns
// before that assignment and leaves the reference as it was, so callers must still test it.
void CharacterManager::NewDefender() {
  Engine* engine = this->engine();
  if (defenderPrefabs.empty() || !engine) {
    Log::Warning("(CharacterManager) no hero templates: no blank hero to draw on");
    return;
  }
  const int r = Random::Range(0, static_cast<int>(defenderPrefabs.size()) - 1);
  Node* clone = engine->Templates().Instantiate(defenderPrefabs[static_cast<std::size_t>(r)], modelingZone.get());
  StickmanDefender* hero = clone ? clone->GetComponent<StickmanDefender>() : nullptr;
  if (!hero) {
    Log::Error("(CharacterManager) the hero template " + defenderPrefabs[static_cast<std::size_t>(r)].name +
               " has no StickmanDefender");
    // A clone without the needed component is removed, or it would stay in the modeling zone with
    // nothing referring to it.
    if (clone) Destroy(clone);
    return;
  }
  currentDefender = hero;
}

Node* CharacterManager::SpawnZone() {
  // The level is searched only while no zone is known, and the find is kept for later calls. The
  // result can still be null, as when there is no level.
  if (!spawnZone) {
    GameManager* gm = GameManager::get();
    if (gm && gm->currentLevel) spawnZone = gm->currentLevel->node()->FindDeep("SpawnZone");
  }
  return spawnZone.get();
}

glm::vec3 CharacterManager::GroundedSpawnPosition(const StickmanDefender& hero) {
  Node* zone = SpawnZone();
  glm::vec3 at = zone ? zone->Position() : glm::vec3(0.0f);
  BoundingBox drawing;
  // The zone marks where the lowest point of the drawing should stand, not the node's origin. With
  // the origin at y 5 and the lowest point at 3, the origin is placed 2 above the zone. A hero
  // that shows no meshes is put at the zone itself.
  if (DrawingBounds(*hero.node(), drawing)) at.y += hero.node()->Position().y - drawing.min().y;
  return at;
}

// Puts a hero into play, either the kept one or the fresh drawing. The reference to it is settled
// first, because AdjustBounds, the camera swap and FixedUpdate all read currentGroundDefender.
void CharacterManager::SendCharacter(bool reusePrevious) {
  Log::Info("Sending Player");
  GameManager* gm = GameManager::get();
  if (gm) {
    gm->SetState(GameState::Playing);
    if (gm->currentLevel) gm->currentLevel->OnCharacterSend();
  }
  DrawManager* dm = DrawManager::get();
  if (dm && dm->maskPanel) dm->maskPanel->SetActive(false);

  if (reusePrevious) {
    // The unused blank goes, and both references now point to the kept hero. previousDefender
    // stays set, so EnableAnimatorNextFrame can still reach it.
    if (currentDefender) Destroy(currentDefender->node());
    currentDefender = nullptr;
    currentGroundDefender = previousDefender;
    if (StickmanDefender* kept = previousDefender.get(); kept && kept->healthBarController) {
      kept->healthBarController->ResetHealth();
      kept->healthBarController->node()->SetActive(true);
    }
  } else {
    currentGroundDefender = currentDefender;
    // Sending a new drawing gives up the kept hero for good.
    if (previousDefender) Destroy(previousDefender->node());
    previousDefender = nullptr;
  }
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero) {
    Log::Warning("(CharacterManager) no hero to send");
    return;
  }
  Node* h = hero->node();
  // Undoes the flag set by SaveCurrentDefender, so the hero in play no longer outlives its scene.
  h->dontDestroyOnLoad = false;
  h->SetParent(nullptr, true);
  if (!SpawnZone()) Log::Warning("(CharacterManager) the level has no spawn zone: the hero lands at the origin");

  // Tweens still running on the node would fight the rotation and position set below.
  DOKill(h);
  if (reusePrevious) {
    // The rotation comes first because GroundedSpawnPosition measures the meshes as they are
    // turned at that moment.
    h->SetEulerAngles({0.0f, 0.0f, 0.0f});
    h->SetPosition(GroundedSpawnPosition(*hero));
  } else {
    // Starting at 180, the three added half turns reach 720 degrees, the same heading as 0.
    h->SetEulerAngles({0.0f, 180.0f, 0.0f});
    // Three half turns in one second: it lands facing into the level (+Z), and its health bar
    // shows once it stands.
    Ref<StickmanDefender> landing(hero);
    Ref<Node> zone(SpawnZone());
    DORotate(h, {0.0f, 180.0f, 0.0f}, 1.0f / 3.0f, RotateMode::FastBeyond360)
        .SetRelative()
        .SetLoops(3, LoopType::Incremental)
        .SetEase(Ease::Linear)
        .OnComplete([landing, zone] {
          GameManager* game = GameManager::get();
          if (game && game->fxManager) game->fxManager->MakeExplosion(zone ? zone->Position() : glm::vec3(0.0f));
          if (landing && landing->healthBarController) landing->healthBarController->node()->SetActive(true);
          Haptics::Play(HapticPattern::HeavyImpact);
          Audio::Play(sounds::kLand);
        });
    // Done before the spin and the jump begin: at exactly half a turn the hero's axes line up with
    // the world's, so the box measured there fits it closely.
    AdjustBounds();
    Tween jump = DOJump(h, GroundedSpawnPosition(*hero), jumpPower, 1, jumpDuration);
    if (!jumpAnimation.empty()) jump.SetEase(jumpAnimation);
  }

  hero->SendToPlayground();
  // The animator stays off for the rest of this frame and is switched on again by the sequence
  // started below.
  if (Animator* a = h->GetComponent<Animator>()) a->SetEnabled(false);
  if (hero->movementCollider) hero->movementCollider->SetEnabled(true);
  StartSequence(EnableAnimatorNextFrame(hero));

  // This replaces currentDefender, so it has to wait until currentGroundDefender holds the hero
  // being sent.
  NewDefender();
  if (gm && gm->cameraController) gm->cameraController->SwapToPlaygroundCamera();
  if (gm && gm->uIManager) gm->uIManager->OnSendCharacter();
  h->SetActive(true);
  // The next blank stays hidden while the hero is out in the level.
  if (currentDefender) currentDefender->node()->SetActive(false);
}

Task CharacterManager::EnableAnimatorNextFrame(Ref<StickmanDefender> hero) {
  co_await NextFrame();
  if (hero) {
    if (Animator* a = hero->GetComponent<Animator>()) a->SetEnabled(true);
  }
  // A hero kept after a win may still have the flag that VictoryWalk set, and would otherwise
  // carry on celebrating in the new round.
  if (previousDefender) {
    if (Animator* a = previousDefender->GetComponent<Animator>(); a && a->HasParameter("IsVictory"))
      a->SetBool("IsVictory", false);
  }
}

// Fits both of the hero's box colliders to its visible meshes and puts the health bar above them.
// With no visible mesh it returns early and leaves colliders and bar as they were.
void CharacterManager::AdjustBounds() {
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero) return;
  Node* h = hero->node();
  if (!DrawingBounds(*h, readjustedBounds)) {
    Log::Info("Monster has no parts");
    return;
  }
  BoundingBox reach = readjustedBounds;
  // The box is stretched to the height of the hero's origin: a drawing from y 1 to 3 above an
  // origin at 0 gives a box from 0 to 3. The bar placement further down uses the unstretched
  // bounds.
  reach.Encapsulate(glm::vec3(readjustedBounds.center.x, h->Position().y, readjustedBounds.center.z));
  // The box in the hero's own space: the box around the world box's corners carried back.
  glm::vec3 lo(std::numeric_limits<float>::max()), hi(-std::numeric_limits<float>::max());
  // Each bit of i picks the low or high side of one axis: i = 5 is high x, low y, high z.
  for (int i = 0; i < 8; ++i) {
    glm::vec3 corner((i & 1) ? reach.max().x : reach.min().x, (i & 2) ? reach.max().y : reach.min().y,
                     (i & 4) ? reach.max().z : reach.min().z);
    glm::vec3 local = h->InverseTransformPoint(corner);
    lo = glm::min(lo, local);
    hi = glm::max(hi, local);
  }
  for (BoxCollider* box : {hero->movementCollider.get(), hero->selfCollider.get()}) {
    if (!box) continue;
    // Corners from (-1, 0, -1) to (1, 3, 1) give a size of (2, 3, 2) and a centre of (0, 1.5, 0).
    box->SetSize(hi - lo);
    box->SetCenter((hi + lo) * 0.5f);
  }
  // The health bar floats just above the drawing's top.
  const glm::vec3 top = readjustedBounds.center + glm::vec3(0.0f, readjustedBounds.extents.y + 0.1f, 0.0f);
  if (hero->healthBarController) hero->healthBarController->node()->SetPosition(top);
  if (hero->bottomBarPlaceholder) hero->bottomBarPlaceholder->SetPosition(top);
}

// Runs one physics step of the hero in play: facing and walk flag, then the clamped move, then the
// attack. Facing and attacking do not depend on characterCanMove, so a stunned hero still turns
// and fights.
void CharacterManager::FixedUpdate() {
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero || !hero->node()->activeInHierarchy()) return;
  Node* h = hero->node();
  const glm::vec3 m(_horizontalMovement, 0.0f, _verticalMovement);
  fixedLookPoint = h->Position() + m;
  const bool walking = glm::length(m) > 0.0f;
  SetHeroFlag("IsWalking", walking);
  hero->ShakeIfGiant(walking);
  hero->LookAtPosition(fixedLookPoint);

  // The input is not normalised, so its length scales the step: a stick pushed halfway moves the
  // hero half as far.
  glm::vec3 p = h->Position() + m * speed * speedMultiplier * Time::fixedDeltaTime();
  // Never out of the bottom of the view: the bottom-left corner of the screen, 4.5 ahead.
  if (Camera* cam = Camera::Main()) {
    const float zMin = cam->ScreenToWorldPoint({0.0f, static_cast<float>(cam->pixelHeight()), 4.5f}).z;
    p.z = std::max(p.z, zMin);
  }
  // The hero goes where it is steered: a bump from a charging or crowding enemy must not leave
  // it sliding on for ever. Its own knock-back (a push that it stops after a tenth) is let be.
  if (hero->rb && !hero->rb->isKinematic() && !hero->hurtSequence) hero->rb->SetVelocity(glm::vec3(0.0f));
  if (characterCanMove) {
    // BridgeController sets moveByTransform while the hero rides a bridge; a hero without a body
    // is moved this way too.
    if (moveByTransform || !hero->rb) {
      h->SetPosition(p);
    } else {
      hero->rb->MovePosition(p);
    }
  }

  if (_horizontalMovement != 0.0f || _verticalMovement != 0.0f) {
    // startedMoving lets this block run once at the start of each walk and not on every step of
    // it.
    if (!startedMoving) {
      startedMoving = true;
      hero->ableToAttack = false;
      SetHeroFlag("IsShooting", false);
    }
    // A hero that cannot shoot while walking stops here. The others go on to AttackBehaviour,
    // which may allow the attack again in the same step.
    if (!hero->canMoveAndShoot) return;
  } else {
    startedMoving = false;
  }
  AttackBehaviour();
}

void CharacterManager::Move(glm::vec2 v) {
  // Ignored input leaves the stored values in place, which lets ShowCelebration steer the hero by
  // writing to them directly.
  if (characterMovementDisable) return;
  const float sign = invertControls ? -1.0f : 1.0f;
  _horizontalMovement = sign * v.x;
  _verticalMovement = sign * v.y;
}

void CharacterManager::AttackBehaviour() {
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero) return;
  GameManager* gm = GameManager::get();
  // Either an enemy controller or a running level is enough to look for targets; with neither,
  // attacking is switched off.
  if (EnemyController::get() || (gm && gm->currentLevel)) {
    hero->ableToAttack = true;
    hero->FindObjectivesToAttack();
  } else {
    hero->ableToAttack = false;
    SetHeroFlag("IsShooting", false);
  }
}

void CharacterManager::SetHeroFlag(const char* name, bool value) {
  StickmanDefender* hero = currentGroundDefender.get();
  Animator* a = hero ? hero->animator() : nullptr;
  // Asking for the parameter first lets animators that lack a flag go without it.
  if (a && a->HasParameter(name)) a->SetBool(name, value);
}

// Starts the victory walk. A loss, or a win with no hero in play, is logged and nothing more.
void CharacterManager::ShowCelebration(bool win) {
  Log::Info(std::string("CharacterManager.ShowCelebration(") + (win ? "win" : "loss") + ")");
  StickmanDefender* hero = currentGroundDefender.get();
  if (!win || !hero) return;
  if (hero->healthBarController) hero->healthBarController->Hide();
  _horizontalMovement = _verticalMovement = 0.0f;
  // Input is shut out before the forward value is set below, so a stick still held cannot
  // overwrite it.
  characterMovementDisable = true;
  GameManager* gm = GameManager::get();
  const bool boss = gm && dynamic_cast<BossLevelView*>(gm->currentLevel.get());
  if (!boss) SetHeroFlag("IsWalking", true);
  if (gm && gm->cameraController) gm->cameraController->DisableTargetFollow();
  // From here FixedUpdate walks the hero forward along +Z until VictoryWalk sets the value back to
  // 0, after 0.1 seconds in a boss level or 0.3 elsewhere.
  _verticalMovement = 1.0f;
  StartSequence(VictoryWalk(boss ? 0.1f : 0.3f));
}

Task CharacterManager::VictoryWalk(float delay) {
  co_await Wait(delay);
  _verticalMovement = 0.0f;
  // The hero is looked up again after the wait, since the one in play may have changed or gone by
  // then.
  StickmanDefender* hero = currentGroundDefender.get();
  if (Animator* a = hero ? hero->animator() : nullptr; a && a->HasParameter("Victory")) a->SetTrigger("Victory");
  SetHeroFlag("IsVictory", true);
  SetHeroFlag("IsWalking", false);
  SetHeroFlag("IsShooting", false);
}

bool CharacterManager::RewardedVideoReady() {
  // The editor always offers the second chance, so its screens can be tried without ads.
  if (Application::isEditor) return true;
  ServicesManager* services = ServicesManager::get();
  return services && services->adsManager && services->adsManager->IsRewardedReady();
}

// Ends the game as lost at once when no rewarded video is ready. Otherwise it offers the second
// chance and leaves the game open for OnRewardSeen.
void CharacterManager::OnDefenderDie(Stickman* dead) {
  GameManager* gm = GameManager::get();
  if (!RewardedVideoReady()) {
    if (gm) gm->EndGame(false);
    return;
  }
  characterCanMove = false;
  // The hero is only switched off, not destroyed, because OnRewardSeen needs the same one to
  // revive.
  if (dead) dead->node()->SetActive(false);
  if (gm && gm->uIManager) gm->uIManager->ShowSaveMePopup();
}

void CharacterManager::OnRewardSeen() {
  // Gives back the movement that OnDefenderDie took away, even if no hero is left to revive.
  characterCanMove = true;
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero) return;
  hero->Revive();
  GameManager* gm = GameManager::get();
  if (gm && gm->fxManager) gm->fxManager->MakeReviveBeam(hero->node()->Position());
}

void CharacterManager::ToggleAttachPoints() {
  if (StickmanDefender* hero = currentDefender.get()) hero->ToggleAttachPoints();
}

void CharacterManager::SaveCurrentDefender() {
  StickmanDefender* hero = currentGroundDefender.get();
  if (!hero) return;
  previousDefender = hero;
  // With this reference cleared, FixedUpdate no longer steers the hero or lets it attack.
  currentGroundDefender = nullptr;
  Node* h = hero->node();
  DOKill(h);
  h->SetParent(nullptr, true);
  // Parks the kept hero far away from the origin until it is sent again, when SendCharacter gives
  // it a new position.
  h->SetPosition({500.0f, 500.0f, 500.0f});
  hero->ResetHealth();
  h->dontDestroyOnLoad = true;
}

// Makes the kept hero the one being drawn on. Only the reference changes hands: the blank held by
// currentDefender is not destroyed here.
void CharacterManager::BuildOnKeptHero() {
  StickmanDefender* kept = previousDefender.get();
  if (!kept) return;
  // Kept no longer: it goes with this scene like the blank it replaces.
  kept->node()->dontDestroyOnLoad = false;
  currentDefender = kept;
  // This must be cleared, because SendCharacter(false) destroys whatever previousDefender holds,
  // and that would be the very hero it is sending.
  previousDefender = nullptr;
}

void CharacterManager::DestroyPreviousCharacter() {
  if (StickmanDefender* kept = previousDefender.get()) Destroy(kept->node());
  previousDefender = nullptr;
}

}  // namespace ib
