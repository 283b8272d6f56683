/*
 * Runs an enemy that tunnels toward the hero and pops up again. Update starts Dig, a coroutine
 * whose phases must keep their order: cooldown, crouch, shake and hop, hidden run, surfacing.
 * digging spans all of them, while onSurface is false only during the hidden run, when the model
 * is hidden and the mole invincible. Tween callbacks run beside the coroutine's waits and hold a
 * Ref, since the mole may die before they fire.
 */
#include "combat/StickmanEnemyMole.h"

#include "combat/StickmanEnemyJumper.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Random.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyMole);
IB_AT_STARTUP(RegisterStickmanEnemyMoleBase) { ComponentRegistry::RegisterBase("StickmanEnemyMole", "StickmanEnemy"); }

namespace {

constexpr float kFirstDigDelay = 1.0f;
constexpr int kShakeVibrato = 90;
constexpr float kShakeRandomness = 90.0f;
// The hole opens a little below the ground, grows in, stays a while and closes.
constexpr float kHoleDepth = 0.6f;
constexpr float kHoleOpen = 0.1f;
constexpr float kHoleStays = 3.0f;
constexpr float kHoleCloses = 1.5f;

// The search starts at the node itself, so a renderer sitting on the ancestor counts as under it.
bool UnderNode(const Node* n, const Node* ancestor) {
  for (; n; n = n->Parent()) {
    if (n == ancestor) return true;
  }
  return false;
}

}  // namespace

void StickmanEnemyMole::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("randomDelayMax", randomDelayMax);
  v.Field("detectionRadius", detectionRadius);
  v.Field("diggingTime", diggingTime);
  v.Field("loadingTime", loadingTime);
  v.Field("maxUndergroundDistance", maxUndergroundDistance);
  v.Field("digParticles", digParticles);
  v.Field("digParticlesOut", digParticlesOut);
  v.Field("diggingParticles", diggingParticles);
  v.Field("enemySquashSize", enemySquashSize);
  v.Field("digParticlesPosition", digParticlesPosition);
  v.Field("diggingCooldown", diggingCooldown);
  v.Field("OnMoleDig", OnMoleDig);
  v.Field("OnMoleStopDigging", OnMoleStopDigging);
  v.Field("animationCurve", animationCurve);
  v.Field("shadowObject", shadowObject);
  v.Field("groundHolePrefab", groundHolePrefab);
  v.Field("jumpForce", jumpForce);
  v.Field("jumpDuration", jumpDuration);
  v.Field("shakeStrength", shakeStrength);
  v.Field("shakeDuration", shakeDuration);
}

// Shares the jumper's landing rule: with a limit of 3, a hero 8 units away on level ground brings
// the mole up 3 units along the way.
glm::vec3 StickmanEnemyMole::SurfacingMark(const glm::vec3& from, const glm::vec3& hero, float maxDistance) {
  return StickmanEnemyJumper::LandingMark(from, hero, maxDistance);
}

void StickmanEnemyMole::OnEnable() {
  BasicEnemyInitialitzation();
  // A dig cut short by a switch-off comes up where the mole now is.
  if (digging || !onSurface) {
    digging = false;
    onSurface = true;
    invincible = false;
    // This works on the list gathered at the previous enable, which is still intact here because
    // it is rebuilt further down.
    ShowModel(true);
    if (diggingParticles) diggingParticles->SetActive(false);
    if (agent) agent->SetEnabled(true);
  }
  diggingEnabled = false;
  StartSequence(EnableDiggingAfter(kFirstDigDelay));
  // The model the mole hides underground; the mound that travels meanwhile is not part of it.
  meshRenderers.clear();
  for (MeshRenderer* r : node()->GetComponentsInChildren<MeshRenderer>(true)) {
    if (diggingParticles && UnderNode(r->node(), diggingParticles.get())) continue;
    meshRenderers.emplace_back(r);
  }
  // Kinematic from here on: the dig moves the node by tweens and does not hand the body back to
  // physics.
  if (rb) rb->SetIsKinematic(true);
}

Task StickmanEnemyMole::EnableDiggingAfter(float seconds) {
  co_await Wait(seconds);
  diggingEnabled = true;
}

void StickmanEnemyMole::Update() {
  if (!target) return;
  if (!digging && diggingEnabled && glm::distance(node()->Position(), target->Position()) < detectionRadius) {
    StartSequence(Dig());
  }
  // Underground the mole keeps its heading, so it does not turn while the mound travels.
  if (onSurface) LookToTarget();
}

void StickmanEnemyMole::ShowModel(bool on) {
  for (const Ref<Renderer>& r : meshRenderers) {
    if (r) r->SetEnabled(on);
  }
}

// Without a template this does nothing; without a marker node the effect appears at the mole
// itself.
void StickmanEnemyMole::SpawnEffect(const TemplateRef& fx) {
  Engine* e = engine();
  if (!e || fx.empty()) return;
  const glm::vec3 at = digParticlesPosition ? digParticlesPosition->Position() : node()->Position();
  if (Node* n = e->Templates().Instantiate(fx.name, at, glm::quat(1, 0, 0, 0))) {
    if (auto* p = n->GetComponent<ParticleSystem>()) p->Play();
  }
}

Tween StickmanEnemyMole::Hop() {
  // Landing where it took off makes this a purely vertical hop. The tween is returned so that each
  // caller can chain its own ending.
  return DOJump(node(), node()->Position(), jumpForce, 1, jumpDuration).SetEase(Ease::Linear);
}

void StickmanEnemyMole::OpenHole() {
  Engine* e = engine();
  if (!e || groundHolePrefab.empty()) return;
  // Instantiate is handed an explicit rotation, so the template's own turn is read first and
  // passed on.
  const Node* proto = e->Templates().Get(groundHolePrefab.name);
  const glm::quat turn = proto ? proto->LocalRotation() : glm::quat(1, 0, 0, 0);
  Node* hole = e->Templates().Instantiate(groundHolePrefab.name, node()->Position() - glm::vec3(0.0f, kHoleDepth, 0.0f), turn);
  if (!hole) return;
  // The hole outlives the mole that dug it: its tweens are its own.
  const glm::vec3 size = hole->LocalScale();
  hole->SetLocalScale(glm::vec3(0.0f));
  DOScale(hole, size, kHoleOpen);
  Ref<Node> self(hole);
  // The delay keeps the two scale tweens from overlapping: the hole is open at 0.1 s, starts
  // closing at 3.1 s and is destroyed at 4.6 s.
  DOScale(hole, 0.0f, kHoleCloses).SetDelay(kHoleOpen + kHoleStays).OnComplete([self] {
    if (self) Destroy(self.get());
  });
}

Task StickmanEnemyMole::Dig() {
  if (!diggingEnabled) co_return;
  // Raised before the waits, so Update does not start a second dig during the cooldown. That
  // cooldown comes ahead of the first dig too.
  digging = true;
  co_await Wait(diggingCooldown);
  co_await Wait(Random::Range(0.0f, randomDelayMax));
  // A hero gone by now leaves the mole waiting where it is: it does not dig again.
  if (!target || !target->activeInHierarchy()) co_return;

  // Getting ready: a crouch, a tremble and a hop that opens the ground.
  const glm::vec3 scale = node()->LocalScale();
  DOScaleY(node(), scale.y * enemySquashSize, loadingTime);
  co_await Wait(loadingTime);
  node()->SetLocalScale(scale);
  // The agent would hold the hops to the ground: it rests until the mole is back up.
  if (agent) agent->SetEnabled(false);
  Ref<StickmanEnemyMole> self(this);
  // Strength on the vertical axis alone keeps the tremble on the spot. Shake, hop and hole are
  // chained through callbacks, each starting when the one before it ends.
  DOShakePosition(node(), shakeDuration, glm::vec3(0.0f, shakeStrength, 0.0f), kShakeVibrato, kShakeRandomness, true)
      .OnComplete([self] {
        if (!self) return;
        self->Hop().OnComplete([self] {
          if (self) self->OpenHole();
        });
      });
  // This matches the length of the chain above: a 1 s shake and a 0.5 s hop need 1.5 s. A shorter
  // wait would start the run while the hop still moves the same node.
  co_await Wait(jumpDuration + shakeDuration);

  // Underground, toward the hero.
  if (target) markedPosition = SurfacingMark(node()->Position(), target->Position(), maxUndergroundDistance);
  invincible = true;
  if (shadowObject) shadowObject->SetActive(false);
  OnMoleDig.Invoke();
  onSurface = false;
  if (diggingParticles) {
    diggingParticles->SetActive(true);
    for (ParticleSystem* p : diggingParticles->GetComponentsInChildren<ParticleSystem>(false)) p->Play();
  }
  SpawnEffect(digParticles);
  ShowModel(false);
  // The run takes diggingTime whatever the distance, so a short tunnel is a slow one.
  Tween run = DOMove(node(), markedPosition, diggingTime);
  if (!animationCurve.empty()) run.SetEase(animationCurve);
  run.OnComplete([self] {
    if (!self) return;
    if (self->agent) self->agent->SetEnabled(true);
    self->OnMoleStopDigging.Invoke();
  });
  co_await Wait(diggingTime);

  // Back up.
  if (shadowObject) shadowObject->SetActive(true);
  invincible = false;
  // The run's callback turns the agent on at the end of the tunnel; it has to go off again, or it
  // would hold the surfacing hop to the ground.
  if (agent) agent->SetEnabled(false);
  Hop().OnComplete([self] {
    // The hop is not awaited, so digging is normally false long before it lands. If Update has
    // begun another dig by then, the agent is left off.
    if (self && self->agent && !self->digging) self->agent->SetEnabled(true);
  });
  if (diggingParticles) {
    for (ParticleSystem* p : diggingParticles->GetComponentsInChildren<ParticleSystem>(false)) p->Stop();
    diggingParticles->SetActive(false);
  }
  SpawnEffect(digParticlesOut);
  onSurface = true;
  ShowModel(true);
  // Cleared last, once the mole is visible and vulnerable again. The next dig may start at once,
  // its cooldown running alongside the surfacing hop.
  digging = false;
}

}  // namespace ib
