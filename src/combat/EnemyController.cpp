/*
 * Keeps the list of living enemies and acts on their deaths. Enemies are added by RegisterEnemy,
 * and the death event leads to OnEnemyDie, which counts the kill, drops the enemy and decides
 * whether the level is won. Since a death changes the list, code that deals damage while walking
 * it must work on a copy. The kill-all strikes once immediately, then repeats frame by frame until
 * a frame finds nobody left.
 */
#include "combat/EnemyController.h"

#include <algorithm>

#include "combat/CharacterManager.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemy.h"
#include "flow/GameManager.h"
#include "flow/LevelView.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "services/FeedbackManager.h"

namespace ib {

IB_REGISTER_COMPONENT(EnemyController);

IB_AT_STARTUP(RegisterEnemyControllerCalls) {
  RegisterMethod<EnemyController>("KillAllEnemies", &EnemyController::KillAllEnemies);
  RegisterMethod<EnemyController>("SpawnNextWave", &EnemyController::SpawnNextWave);
}

namespace {

constexpr float kKillAllDamage = 10000.0f;

// Deals the kill-all blow to a copy of the list: each death changes the list itself.
void StrikeAll(std::vector<Ref<Stickman>> enemies) {
  for (Ref<Stickman>& e : enemies) {
    if (e) e->DecreaseHealth(kKillAllDamage);
  }
}

}  // namespace

void EnemyController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("onStickmanDie", onStickmanDie);
  v.Field("firstWave", firstWave);
  v.Field("lastWaveIndex", lastWaveIndex);
}

void EnemyController::Awake() {
  currentEnemyStickmans.clear();
  Ref<EnemyController> self(this);
  onStickmanDie.AddListener([self](Stickman* enemy) {
    if (self) self->OnEnemyDie(enemy);
  });
}

void EnemyController::RegisterEnemy(Stickman* enemy) {
  if (!enemy) return;
  // An enemy may be registered from more than one place, so a repeat is ignored and the list holds
  // it once.
  for (const Ref<Stickman>& e : currentEnemyStickmans) {
    if (e.get() == enemy) return;
  }
  currentEnemyStickmans.push_back(enemy);
}

void EnemyController::UnregisterEnemy(Stickman* enemy) {
  // References that have gone empty are swept out in the same pass.
  std::erase_if(currentEnemyStickmans, [enemy](const Ref<Stickman>& e) { return !e || e.get() == enemy; });
}

const std::vector<Ref<Stickman>>& EnemyController::LivingEnemies() {
  // Prunes the member list itself and returns a reference to it, so the result changes with later
  // deaths and registrations.
  std::erase_if(currentEnemyStickmans, [](const Ref<Stickman>& e) { return !e || e->IsDestroyed() || e->isDead; });
  return currentEnemyStickmans;
}

void EnemyController::OnEnemyDie(Stickman* enemy) {
  ++killCount;
  GameManager* gm = GameManager::get();
  if (gm && gm->feedbackManager) gm->feedbackManager->AddKillCount();
  // The enemy leaves the list before the win is handled, so a kill-all started by the win does not
  // strike it again.
  UnregisterEnemy(enemy);
  auto* marked = dynamic_cast<StickmanEnemy*>(enemy);
  // A null enemy also stops here, because the cast of null gives null.
  if (!marked || !marked->triggersWinLevelAfterDeath) return;
  if (!gm) {
    Log::Warning("(EnemyController) no level controller: the marked enemy's win skipped");
    return;
  }
  if (dynamic_cast<BossLevelView*>(gm->currentLevel.get())) {
    // The boss loot opens once: a second marked enemy dying in the kill-all it starts must
    // not open it again.
    if (bossLootOpened_ || gm->gameEnded) return;
    bossLootOpened_ = true;
    gm->TriggerBossLoot();
  } else {
    gm->EndGame(true);
  }
}

StickmanEnemy* EnemyController::SpawnEnemy(const TemplateRef& enemy, const glm::vec3& position) {
  Engine* e = engine();
  // A row naming no template is the layout's slip: that enemy is left out, the level goes on.
  const bool known = e && !enemy.empty() && e->Templates().Has(enemy.name);
  Node* n = known ? e->Templates().Instantiate(enemy.name, position, glm::quat(1, 0, 0, 0)) : nullptr;
  auto* made = n ? n->GetComponent<StickmanEnemy>() : nullptr;
  // A template without a StickmanEnemy is destroyed again, so no unregistered figure stays in the
  // level.
  if (!made) {
    Log::Warning("(EnemyController) the enemy " + enemy.name + " could not be made");
    if (n) Destroy(n);
    return nullptr;
  }
  n->Rotate({0.0f, 180.0f, 0.0f}, true);
  CharacterManager* cm = CharacterManager::get();
  // Before a hero stands in the level, the target stays as the template left it.
  if (cm && cm->currentGroundDefender) made->target = cm->currentGroundDefender->node();
  RegisterEnemy(made);
  return made;
}

void EnemyController::StartEnemyWaves() { StartWaveSequence(0.0f); }

void EnemyController::StartWaveSequence(float delay) { StartSequence(WaveSequence(delay)); }

Task EnemyController::WaveSequence(float delay) {
  co_await Wait(delay);
  if (firstWave) lastWaveIndex = 0;
}

void EnemyController::KillAllEnemies() {
  Log::Info("EnemyController.KillAllEnemies()");
  StrikeAll(LivingEnemies());
  // A second call still strikes at once but does not start a second follow-up loop.
  if (!killingAll_) StartSequence(KillLateComers());
}

Task EnemyController::KillLateComers() {
  killingAll_ = true;
  // Splitting enemies and spawners may still bring more.
  while (true) {
    // The wait comes before the test, so enemies brought in by the last round of deaths can
    // register first.
    co_await NextFrame();
    if (LivingEnemies().empty()) break;
    // The call above has just pruned this list, and StrikeAll takes its parameter by value, which
    // makes the copy.
    StrikeAll(currentEnemyStickmans);
  }
  killingAll_ = false;
}

}  // namespace ib
