/*
 * Fires volleys from a fixed spot for as long as the hero is in range. Update starts Volley, and
 * shootingEnabled is the latch between them: the coroutine clears it before its first wait and
 * sets it again after the cooldown. OnDisable undoes a squash left half done, using the height
 * saved when the shooter was first enabled. Without muzzles Update hands over to the base class.
 */
#include "combat/StickmanEnemyShooter.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyShooter);
IB_AT_STARTUP(RegisterStickmanEnemyShooterBase) { ComponentRegistry::RegisterBase("StickmanEnemyShooter", "StickmanEnemy"); }

namespace {
constexpr float kLoadTime = 0.7f;
constexpr float kSquashedHeight = 0.1f;
constexpr float kRestoreTime = 0.3f;
constexpr float kTurnTime = 0.3f;
constexpr float kBlinkTime = 0.1f;
}  // namespace

StickmanEnemyShooter::StickmanEnemyShooter() = default;

void StickmanEnemyShooter::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("impulseForce", impulseForce);
  v.Field("detectionRadius", detectionRadius);
  v.Field("shootingCooldown", shootingCooldown);
  v.Field("randomDelay", randomDelay);
  v.Field("loadingColor", loadingColor);
  v.Field("loadsBeforShooting", loadsBeforShooting);
  v.Field("weapons", weapons);
  v.Field("loadingBody", loadingBody);
}

void StickmanEnemyShooter::OnEnable() {
  shootingEnabled = true;
  BasicEnemyInitialitzation();
  // Taken once, before any squash, so being enabled again cannot record a flattened height.
  if (restHeight_ < 0.0f) restHeight_ = (loadingBody ? loadingBody.get() : node())->LocalScale().y;
  if (target) markedPosition = target->Position();
  // Empty references are dropped before the count, so a list holding nothing else makes the
  // shooter plain.
  std::erase_if(weapons, [](const Ref<SimpleShootingWeapon>& w) { return !w; });
  plain_ = weapons.empty();
  if (plain_ && !told_) {
    told_ = true;
    Log::Warning("(StickmanEnemyShooter) " + node()->name() + " has no muzzles: it fights as a plain stickman");
  }
}

void StickmanEnemyShooter::Update() {
  if (plain_) {
    StickmanEnemy::Update();
    return;
  }
  if (!target) return;
  // Only one volley runs at a time; the flag turns the others away before they start.
  if (shootingEnabled && glm::distance(node()->Position(), target->Position()) < detectionRadius) {
    StartSequence(Volley());
  }
}

Task StickmanEnemyShooter::Volley() {
  if (!shootingEnabled) co_return;
  shootingEnabled = false;
  co_await Wait(Random::Range(0.0f, randomDelay));
  // A hero gone during the pause leaves the shooter silent for good.
  if (!target) co_return;
  // The place is only recorded: the shots below are given the centre and the force, and do not use
  // it.
  markedPosition = target->Position();
  Node* body = loadingBody ? loadingBody.get() : node();
  const float height = body->LocalScale().y;
  if (loadsBeforShooting) {
    loading = true;
    // The squash is relative, so a body of height 2 goes down to 0.2.
    DOScaleY(body, height * kSquashedHeight, kLoadTime).SetEase(Ease::InOutQuad);
    MakeBlinkEffects(loadingColor, kBlinkTime, 1, true);
  }
  // This wait runs without the warning too, so loadsBeforShooting does not change the rhythm. By
  // default a volley starts every 1.7 to 2.2 seconds.
  co_await Wait(kLoadTime);
  for (const Ref<SimpleShootingWeapon>& muzzle : weapons) {
    if (!muzzle) continue;
    Log::Info("Shooting already");
    // Out from the shooter's middle at the muzzle's own height: level bullets, not upward ones.
    glm::vec3 centre = node()->Position();
    centre.y = muzzle->node()->Position().y;
    muzzle->ShootWeapon(centre, impulseForce);
  }
  ++volleys_;
  if (loadsBeforShooting) {
    // The next volley reads its height from the body, so the cooldown should outlast this 0.3
    // second return.
    DOScaleY(body, height, kRestoreTime).SetEase(Ease::InBounce).OnComplete([this] { loading = false; });
  }
  co_await Wait(shootingCooldown);
  // The next volley may begin during the turn, but it fires at least kLoadTime (0.7) later, when
  // the 0.3 second turn is over.
  shootingEnabled = true;
  const glm::quat turned = glm::angleAxis(glm::radians(90.0f), glm::vec3(0.0f, 1.0f, 0.0f)) * node()->Rotation();
  DORotateQuaternion(node(), turned, kTurnTime);
}

void StickmanEnemyShooter::OnDisable() {
  Node* body = loadingBody ? loadingBody.get() : node();
  if (restHeight_ < 0.0f || IsDestroyed()) return;
  // The tween must go first, or it would overwrite the restored scale.
  DOKill(body);
  glm::vec3 s = body->LocalScale();
  s.y = restHeight_;
  body->SetLocalScale(s);
  loading = false;
}

}  // namespace ib
