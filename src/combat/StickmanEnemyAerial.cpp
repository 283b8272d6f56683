/*
 * Alternates a flying enemy between patrolling and chasing while it drops minions on a timer.
 * OnEnable anchors the patrol and decides whether the enemy is plain, in which case Update hands
 * over to the base class. Otherwise Update waits for the hero, then starts two endless loops:
 * WaypointLoop flips wanderingPhase, which Update reads to choose a destination, and MinionLoop
 * drops minions while currentEnemies is under the limit. Each minion's death lowers that count
 * again.
 */
#include "combat/StickmanEnemyAerial.h"

#include "combat/EnemyController.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "platform/render/ParticleSystem.h"
#include "platform/tween/NodeTweens.h"

namespace ib {

IB_REGISTER_COMPONENT(StickmanEnemyAerial);
IB_AT_STARTUP(RegisterStickmanEnemyAerialBase) { ComponentRegistry::RegisterBase("StickmanEnemyAerial", "StickmanEnemy"); }

namespace {
constexpr float kPhaseTime = 4.0f;
constexpr float kSpringBackTime = 0.1f;
constexpr float kRotorTurn = 0.25f;
}  // namespace

// Defined here, where ParticleSystem is a complete type; the header only declares it.
StickmanEnemyAerial::StickmanEnemyAerial() = default;
StickmanEnemyAerial::~StickmanEnemyAerial() = default;

void StickmanEnemyAerial::Fields(FieldVisitor& v) {
  StickmanEnemy::Fields(v);
  v.Field("enemyPrefab", enemyPrefab);
  v.Field("spawningEnemyPeriod", spawningEnemyPeriod);
  v.Field("spawningOffset", spawningOffset);
  v.Field("loadingTime", loadingTime);
  v.Field("squashLoadingScale", squashLoadingScale);
  v.Field("spawningParticles", spawningParticles);
  v.Field("waypoints", waypoints);
  v.Field("detectionRadius", detectionRadius);
  v.Field("maxEnemies", maxEnemies);
  v.Field("loadingBody", loadingBody);
  v.Field("rotors", rotors);
}

void StickmanEnemyAerial::OnEnable() {
  BasicEnemyInitialitzation();
  // Negative means not yet measured. It is read once, so later enables keep the first height.
  if (restHeight_ < 0.0f) restHeight_ = (loadingBody ? loadingBody.get() : node())->LocalScale().y;
  // The anchor is taken once, so being switched off and on elsewhere doesn't shift the patrol.
  if (!anchored_) {
    anchored_ = true;
    origin_ = node()->Position();
  }
  for (const Ref<Node>& rotor : rotors) {
    if (!rotor) continue;
    // The spin never ends by itself; without this, each enable would stack another on the rotor.
    DOKill(rotor.get());
    DOLocalRotate(rotor.get(), {0.0f, 360.0f, 0.0f}, kRotorTurn, RotateMode::FastBeyond360)
        .SetRelative()
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Incremental);
  }
  Engine* e = engine();
  const bool minionMissing = enemyPrefab.empty() || (e && !e->Templates().Has(enemyPrefab.name));
  plain_ = waypoints.empty() || minionMissing;
  if (plain_ && !told_) {
    told_ = true;
    Log::Warning("(StickmanEnemyAerial) " + node()->name() +
                 (waypoints.empty() ? " has no waypoints" : " has no minion template") +
                 ": it fights as a plain stickman");
  }
}

glm::vec3 StickmanEnemyAerial::WaypointPosition(int index) const {
  if (waypoints.empty()) return origin_;
  const int n = static_cast<int>(waypoints.size());
  // Wraps any index, negative ones included: with 3 waypoints, 4 gives 1 and -1 gives ((-1 % 3) +
  // 3) % 3 = 2.
  return origin_ + waypoints[static_cast<std::size_t>(((index % n) + n) % n)];
}

void StickmanEnemyAerial::Update() {
  if (plain_) {
    StickmanEnemy::Update();
    return;
  }
  if (!target) return;
  if (!enemyActivated) {
    if (glm::distance(node()->Position(), target->Position()) < detectionRadius) {
      enemyActivated = true;
      // The base Update doesn't run in this mode, so the flag is set here; without it
      // MoveTowardsTarget would never set a destination.
      baseEnemyBehaviourActivated = true;
      StartSequence(MinionLoop());
      StartSequence(WaypointLoop());
    } else {
      LookToTarget();
      return;
    }
  }
  if (wanderingPhase) {
    if (agent && agent->isActiveAndEnabled() && agent->isOnNavMesh() && !hurtSequence) {
      agent->SetDestination(WaypointPosition(currentWaypointIndex));
    }
  } else {
    MoveTowardsTarget();
  }
  LookToTarget();
}

Task StickmanEnemyAerial::WaypointLoop() {
  for (;;) {
    co_await Wait(kPhaseTime);
    // The index advances as a patrol turn ends, so the chase in between doesn't use up a waypoint:
    // 0 to 4 s heads for waypoint 0, 4 to 8 s chases, 8 to 12 s heads for waypoint 1. The modulo
    // needs a non-empty list, which plain_ ensures before the loop starts.
    if (wanderingPhase) currentWaypointIndex = (currentWaypointIndex + 1) % static_cast<int>(waypoints.size());
    wanderingPhase = !wanderingPhase;
  }
}

Task StickmanEnemyAerial::MinionLoop() {
  for (;;) {
    co_await Wait(spawningEnemyPeriod);
    // The drop is awaited, so its loading time adds to the period: 5 s plus 0.5 s between drops by
    // default.
    if (currentEnemies < maxEnemies) co_await DropMinions();
  }
}

Task StickmanEnemyAerial::DropMinions() {
  Node* body = loadingBody ? loadingBody.get() : node();
  // Read before the squash, as the height to spring back to. A height of 1 shrinks to 0.3 by
  // default.
  const float height = body->LocalScale().y;
  DOScaleY(body, height * squashLoadingScale, loadingTime).SetEase(Ease::InOutQuad);
  co_await Wait(loadingTime);
  DOScaleY(body, height, kSpringBackTime).SetEase(Ease::InOutSine);
  if (spawningParticles) spawningParticles->Play();
  const glm::vec3 at = node()->Position();
  // The limit is tested for each minion, since the first raises the count: with 4 of 5 alive, only
  // this side gets one.
  if (currentEnemies < maxEnemies) SpawnMinion(at + spawningOffset);
  if (currentEnemies < maxEnemies) SpawnMinion(at - spawningOffset);
}

void StickmanEnemyAerial::SpawnMinion(const glm::vec3& at) {
  Engine* e = engine();
  Node* n = e ? e->Templates().Instantiate(enemyPrefab.name, at, glm::quat(1, 0, 0, 0)) : nullptr;
  auto* minion = n ? n->GetComponent<Stickman>() : nullptr;
  // A template without a fighter is discarded and not counted, as no death would ever lower the
  // count.
  if (!minion) {
    if (n) Destroy(n);
    return;
  }
  ++currentEnemies;
  ++minionsMade_;
  // The count is kept through a handle: a minion may outlive the enemy that dropped it.
  Ref<StickmanEnemyAerial> self(this);
  minion->OnStickmanDeath.AddListener([self] {
    if (self) --self->currentEnemies;
  });
}

void StickmanEnemyAerial::OnDisable() {
  Node* body = loadingBody ? loadingBody.get() : node();
  if (restHeight_ < 0.0f || IsDestroyed()) return;
  // The tween goes first, or it would keep writing its own height over the restored one.
  DOKill(body);
  glm::vec3 s = body->LocalScale();
  s.y = restHeight_;
  body->SetLocalScale(s);
}

}  // namespace ib
