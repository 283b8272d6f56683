#include "combat/EnemyController.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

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
  for (const Ref<Stickman>& e : currentEnemyStickmans) {
    if (e.get() == enemy) return;
  }
  currentEnemyStickmans.push_back(enemy);
}

void EnemyController::UnregisterEnemy(Stickman* enemy) {
  std::erase_if(currentEnemyStickmans, [enemy](const Ref<Stickman>& e) { return !e || e.get() == enemy; });
}

const std::vector<Ref<Stickman>>& EnemyController::LivingEnemies() {
  std::erase_if(currentEnemyStickmans, [](const Ref<Stickman>& e) { return !e || e->IsDestroyed() || e->isDead; });
  return currentEnemyStickmans;
}

void EnemyController::OnEnemyDie(Stickman* enemy) { UnregisterEnemy(enemy); }

void EnemyController::KillAllEnemies() {
  Log::Info("EnemyController.KillAllEnemies()");
  StrikeAll(LivingEnemies());
  if (!killingAll_) StartSequence(KillLateComers());
}

Task EnemyController::KillLateComers() {
  killingAll_ = true;
  // Splitting enemies and spawners may still bring more.
  while (true) {
    co_await NextFrame();
    if (LivingEnemies().empty()) break;
    StrikeAll(currentEnemyStickmans);
  }
  killingAll_ = false;
}

}  // namespace ib
