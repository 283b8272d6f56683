/*
 * Runs a coroutine that waits one period, then makes a pair of enemies from a template at the
 * node's position, and repeats. Start goes through StartSpawning, which checks the settings before
 * it launches the loop. Both failure paths share reported_, so a spawner logs at most one warning.
 */
#include "combat/AutomaticEnemySpawner.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {

IB_REGISTER_COMPONENT(AutomaticEnemySpawner);

IB_AT_STARTUP(RegisterAutomaticEnemySpawnerCalls) {
  RegisterMethod<AutomaticEnemySpawner>("StartSpawning", &AutomaticEnemySpawner::StartSpawning);
}

namespace {
constexpr int kEnemiesPerRound = 2;
}  // namespace

void AutomaticEnemySpawner::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("enemyPrefab", enemyPrefab);
  v.Field("spawningEnemyPeriod", spawningEnemyPeriod);
}

void AutomaticEnemySpawner::Start() { StartSpawning(); }

void AutomaticEnemySpawner::StartSpawning() {
  // A period of zero would make enemies without end in a single frame.
  if (enemyPrefab.empty() || !(spawningEnemyPeriod > 0.0f)) {
    if (!reported_) {
      Log::Warning("(AutomaticEnemySpawner) " + node()->Path() + " has no enemy or no period: it makes nothing");
    }
    reported_ = true;
    return;
  }
  StartSequence(SpawnLoop());
}

Task AutomaticEnemySpawner::SpawnLoop() {
  while (true) {
    // The wait comes first and the period is read again each round: at 5 seconds, pairs appear at
    // about 5, 10 and 15.
    co_await Wait(spawningEnemyPeriod);
    Engine* e = engine();
    if (!e) co_return;
    for (int i = 0; i < kEnemiesPerRound; ++i) {
      const bool known = e->Templates().Has(enemyPrefab.name);
      // Instantiate runs only for a name the library knows, and a failure leaves the loop running.
      if (!(known && e->Templates().Instantiate(enemyPrefab.name, node()->Position(), glm::quat(1, 0, 0, 0))) &&
          !reported_) {
        Log::Warning("(AutomaticEnemySpawner) the enemy " + enemyPrefab.name + " could not be made");
        reported_ = true;
      }
    }
  }
}

}  // namespace ib
