/*
 * Drives a standing enemy through detection, a countdown and a charge. Update notices the hero
 * once, lets EnablePushingAfter open the countdown, and starts Charge when the period has run out.
 * Charge then goes through loading, launch and stun in one coroutine. The pushingEnabled flag ties
 * them together: Charge clears it on entry and sets it at its end, so charges cannot overlap and
 * the countdown stands still during one.
 */
#include "combat/StickmanEnemyPusher.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/NodeTweens.h"
#include "platform/tween/ValueTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyPusher);
IB_AT_STARTUP(RegisterStickmanEnemyPusherBase) { ComponentRegistry::RegisterBase("StickmanEnemyPusher", "StickmanEnemy"); }

namespace {

constexpr float kFirstChargeDelay = 1.0f;
constexpr float kSpringBack = 0.3f;
constexpr float kColourBack = 0.3f;

void Play(ParticleSystem* p, bool on) {
  if (!p) return;
  if (on) {
    // The node is switched on before playing, and on the way out it is switched off after
    // stopping, which also hides particles still in the air.
    p->node()->SetActive(true);
    p->Play();
  } else {
    p->Stop();
    p->node()->SetActive(false);
  }
}

void ColourTween(Renderer* r, const char* property, const glm::vec4& to, float duration) {
  // The tween calls its lambdas after this function has returned, so they hold their own copy of
  // the name.
  const std::string name = property;
  To([r, name] { return r->material()->GetColor(name); }, [r, name](glm::vec4 c) { r->material()->SetColor(name, c); }, to,
     duration, r);
}

}  // namespace

void StickmanEnemyPusher::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("loadingColor", loadingColor);
  v.Field("pushingPeriod", pushingPeriod);
  v.Field("impulseForce", impulseForce);
  v.Field("loadingTime", loadingTime);
  v.Field("squashSize", squashSize);
  v.Field("loadingParticles", loadingParticles);
  v.Field("explosionParticles", explosionParticles);
  v.Field("OnEnemyLoading", OnEnemyLoading);
  v.Field("OnEnemyPushing", OnEnemyPushing);
  v.Field("invincibleWhenLoading", invincibleWhenLoading);
  v.Field("stunnedParticles", stunnedParticles);
  v.Field("fireParticles", fireParticles);
  v.Field("detectionRadius", detectionRadius);
}

void StickmanEnemyPusher::OnEnable() {
  movesTowardsTarget = false;
  BasicEnemyInitialitzation();
  if (!trailRenderer) trailRenderer = GetComponentInChildren<TrailRenderer>();
}

void StickmanEnemyPusher::Update() {
  if (!target) return;
  // Happens once: enemyActivated is not cleared here, so a hero who leaves the radius is still
  // charged at. By default the first charge comes about 5 seconds after detection, 1 of delay and
  // 4 of countdown.
  if (!enemyActivated && glm::distance(node()->Position(), target->Position()) < detectionRadius) {
    if (trailRenderer) trailRenderer->emitting = false;
    pushingEnabled = false;
    StartSequence(EnablePushingAfter(kFirstChargeDelay));
    enemyActivated = true;
  }
  if (pushingEnabled) {
    pushingCounter += Time::deltaTime();
    if (pushingCounter > pushingPeriod) {
      pushingCounter = 0.0f;
      StartSequence(Charge());
      return;
    }
  }
  // Also runs while a charge is under way, so the pusher keeps facing the hero as it loads and
  // flies.
  LookToTarget();
}

Task StickmanEnemyPusher::EnablePushingAfter(float seconds) {
  co_await Wait(seconds);
  pushingEnabled = true;
}

Task StickmanEnemyPusher::Charge() {
  pushingEnabled = false;
  // Loading: it crouches and glows.
  Play(stunnedParticles.get(), false);
  for (const Ref<ParticleSystem>& p : loadingParticles) Play(p.get(), true);
  StopBlinking();
  // The colours are recorded at the first charge only, after blinking is stopped and before the
  // loading tint starts. A later reading could pick up a tint in place of the material's own
  // colour.
  const bool first = !rememberColor && previousColor.empty();
  if (first) rememberColor = true;
  const std::vector<BlinkTarget> targets = BlinkTargets();
  for (const BlinkTarget& t : targets) {
    if (rememberColor) previousColor.push_back(t.renderer->material()->GetColor(t.property));
    ColourTween(t.renderer, t.property, loadingColor, loadingTime * 0.5f);
  }
  rememberColor = false;
  // This is the height to spring back to, so the previous spring back must be over by now. It is,
  // since kSpringBack (0.3) is shorter than kChargeTime (0.4).
  const float height = node()->LocalScale().y;
  // squashSize is the final y scale and not a factor: 0.1 means 0.1 whatever the height was.
  DOScaleY(node(), squashSize, loadingTime).SetEase(Ease::InOutQuad);
  if (invincibleWhenLoading) invincible = true;
  OnEnemyLoading.Invoke();
  co_await Wait(loadingTime);

  // The launch.
  for (const Ref<ParticleSystem>& p : loadingParticles) Play(p.get(), false);
  for (const Ref<ParticleSystem>& p : fireParticles) Play(p.get(), true);
  if (trailRenderer) {
    trailRenderer->Clear();
    trailRenderer->emitting = true;
  }
  if (target && rb) {
    const glm::vec3 to = target->Position() - node()->Position();
    // Normalising a zero vector would give an invalid impulse. Otherwise the push has the same
    // strength at any distance.
    if (glm::length(to) > 1e-5f) {
      // A kinematic body ignores impulses.
      rb->SetIsKinematic(false);
      rb->AddImpulse(glm::normalize(to) * impulseForce);
    }
  }
  DOScaleY(node(), height, kSpringBack).SetEase(Ease::InBounce);
  if (Engine* e = engine(); e && !explosionParticles.empty()) {
    e->Templates().Instantiate(explosionParticles.name, node()->Position(), glm::quat(1, 0, 0, 0));
  }
  OnEnemyPushing.Invoke();
  co_await Wait(kChargeTime);

  // Stunned: the charge is spent where it got to.
  if (rb) rb->SetVelocity(glm::vec3(0.0f));
  if (trailRenderer) trailRenderer->emitting = false;
  if (invincibleWhenLoading) invincible = false;
  const std::vector<BlinkTarget> back = BlinkTargets();
  // Colours are matched to targets by position in the list, so BlinkTargets must keep its order
  // between charges. The double bound covers a list that has changed length.
  for (std::size_t i = 0; i < back.size() && i < previousColor.size(); ++i) {
    ColourTween(back[i].renderer, back[i].property, previousColor[i], kColourBack);
  }
  Play(stunnedParticles.get(), true);
  for (const Ref<ParticleSystem>& p : fireParticles) Play(p.get(), false);
  pushingEnabled = true;
}

}  // namespace ib
