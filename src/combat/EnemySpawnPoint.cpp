/*
 * Makes one wave of enemies in rows and holds them hidden until the wave is activated. Until
 * spawning begins, the layout is recomputed every update. SpawnWave then builds the enemies one
 * per frame, and ActivateWave shows those already made and marks the wave so that the rest appear
 * as they are built. The two calls may therefore come in either order.
 */
#include "combat/EnemySpawnPoint.h"

#include "combat/CharacterManager.h"
#include "combat/EnemyController.h"
#include "combat/EnemySpawnTrigger.h"
#include "combat/StickmanDefender.h"
#include "combat/StickmanEnemy.h"
#include "combat/WaveLayout.h"
#include "flow/GameManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/TemplateLibrary.h"
#include "services/FxManager.h"

namespace ib {

IB_REGISTER_COMPONENT(EnemySpawnPoint);

IB_AT_STARTUP(RegisterEnemySpawnPointCalls) {
  RegisterMethod<EnemySpawnPoint>("SpawnWave", &EnemySpawnPoint::SpawnWave);
  RegisterMethod<EnemySpawnPoint>("ActivateWave", &EnemySpawnPoint::ActivateWave);
}

void EnemySpawnPoint::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("enemyGroups", enemyGroups);
  v.Field("lateralOffset", lateralOffset);
  v.Field("frontalOffset", frontalOffset);
}

void EnemySpawnPoint::Awake() { LayOut(); }

void EnemySpawnPoint::Start() {
  // A trigger may sit anywhere in the level, naming this wave; look for one that does.
  Node* level = node()->Root();
  for (EnemySpawnTrigger* t : level->GetComponentsInChildren<EnemySpawnTrigger>(true)) {
    // A trigger that names no spawner counts for the spawn point it sits under.
    EnemySpawnPoint* s = t->spawner ? t->spawner.get() : t->GetComponentInParent<EnemySpawnPoint>();
    if (s == this) return;
  }
  Log::Warning("(EnemySpawnPoint) the wave " + node()->Path() + " has no trigger: it is skipped");
}

void EnemySpawnPoint::Update() {
  // Recomputing lets the planned positions follow a moved node or changed offsets. It stops once
  // the enemies are being made.
  if (!alreadySpawned && !spawning_) LayOut();
}

void EnemySpawnPoint::LayOut() {
  WaveRows rows;
  rows.lateralOffset = lateralOffset;
  rows.frontalOffset = frontalOffset;
  for (const EnemyGroup& g : enemyGroups) rows.counts.push_back(g.enemyCount);
  const std::vector<glm::vec3> at = LayOutWave(rows, node()->Position(), node()->Forward(), node()->Right());
  // Both lists are rebuilt together, because PreSpawn pairs them by index.
  enemyPositions.clear();
  enemyList.clear();
  std::size_t i = 0;
  for (const EnemyGroup& g : enemyGroups) {
    // i runs on across the groups: counts of 2 and 3 give the first group positions 0 and 1 and
    // the second 2 to 4. LayOutWave must return at least as many points as the counts add up to.
    for (int k = 0; k < g.enemyCount; ++k) SpawnGhostEnemy(g.enemyType, at[i++]);
  }
}

// Records a planned enemy; no node is made here.
void EnemySpawnPoint::SpawnGhostEnemy(const TemplateRef& enemy, const glm::vec3& position) {
  enemyPositions.push_back(position);
  enemyList.push_back(enemy);
}

void EnemySpawnPoint::SpawnWave() {
  // A wave is made once, so repeated calls during or after spawning do nothing.
  if (spawning_ || alreadySpawned) return;
  Log::Info("Pre-spawning wave");
  spawnedEnemyList.clear();
  StartSequence(PreSpawn());
}

Task EnemySpawnPoint::PreSpawn() {
  spawning_ = true;
  // Spread over frames: a level does not make all its enemies at once while it loads.
  co_await NextFrame();
  co_await NextFrame();
  LayOut();
  // The loop is spread over many frames, so it works on its own copies and not on the member
  // lists.
  const std::vector<glm::vec3> at = enemyPositions;
  const std::vector<TemplateRef> kinds = enemyList;
  for (std::size_t i = 0; i < at.size(); ++i) {
    // If ActivateWave comes after two of five enemies are made, it shows those two and the other
    // three are released here.
    if (StickmanEnemy* e = SpawnRealEnemy(kinds[i], at[i]); e && activated_) Release(e);
    co_await NextFrame();
  }
  spawning_ = false;
  alreadySpawned = true;
}

StickmanEnemy* EnemySpawnPoint::SpawnRealEnemy(const TemplateRef& enemy, const glm::vec3& position) {
  Engine* e = engine();
  // A row naming no template is the layout's slip: that enemy is left out, the level goes on.
  const bool known = e && !enemy.empty() && e->Templates().Has(enemy.name);
  Node* n = known ? e->Templates().Instantiate(enemy.name, position, glm::quat(1, 0, 0, 0)) : nullptr;
  auto* made = n ? n->GetComponent<StickmanEnemy>() : nullptr;
  if (!made) {
    Log::Warning("(EnemySpawnPoint) the enemy " + enemy.name + " of " + node()->Path() + " could not be made");
    if (n) Destroy(n);
    return nullptr;
  }
  // Facing back down the level, where the hero comes from.
  n->SetRotation(node()->Rotation() * glm::angleAxis(glm::radians(180.0f), glm::vec3(0.0f, 1.0f, 0.0f)));
  // Hidden enemies are registered too, so they count as living and a kill-all reaches them before
  // they appear.
  if (EnemyController* registry = EnemyController::get()) registry->RegisterEnemy(made);
  n->SetActive(false);
  spawnedEnemyList.push_back(made);
  return made;
}

void EnemySpawnPoint::ActivateWave() {
  // Stays set, so a wave activated before any enemy exists still shows each one as PreSpawn makes
  // it.
  activated_ = true;
  // Enemies still to be made appear as they are made.
  for (Ref<StickmanEnemy>& e : spawnedEnemyList) {
    if (e) Release(e.get());
  }
}

void EnemySpawnPoint::Release(StickmanEnemy* enemy) {
  enemy->node()->SetActive(true);
  GameManager* gm = GameManager::get();
  if (gm && gm->fxManager) gm->fxManager->MakeSpawnEffect(enemy->node()->Position());
  CharacterManager* cm = CharacterManager::get();
  // The target is set on release and not on creation, since the hero may reach the ground after
  // the wave was made.
  if (cm && cm->currentGroundDefender) enemy->target = cm->currentGroundDefender->node();
}

}  // namespace ib
