/*
 * Links one trigger volume to one wave in two stages: Start readies the shape and has the spawn
 * point make its enemies, and OnTriggerEnter later activates them. Both stages go through spawner,
 * so a trigger left without one stays inert.
 */
#include "combat/EnemySpawnTrigger.h"

#include "combat/CharacterManager.h"
#include "combat/EnemySpawnPoint.h"
#include "combat/HeroShape.h"
#include "combat/StickmanDefender.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"

namespace ib {

IB_REGISTER_COMPONENT(EnemySpawnTrigger);

void EnemySpawnTrigger::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("alreadyCalled", alreadyCalled);
  v.Field("spawner", spawner);
}

void EnemySpawnTrigger::Start() {
  Collider* shape = GetComponent<Collider>();
  if (shape) {
    shape->SetIsTrigger(true);
  } else {
    Log::Warning("(EnemySpawnTrigger) " + node()->Path() + " has no collision shape: the hero cannot let its wave loose");
  }
  // A spawner set in the layout wins; the search through the parents only fills a gap.
  if (!spawner) spawner = GetComponentInParent<EnemySpawnPoint>();
  if (!spawner) {
    Log::Warning("(EnemySpawnTrigger) " + node()->Path() + " has no spawn point: it is skipped");
    return;
  }
  spawner->SpawnWave();
}

void EnemySpawnTrigger::OnTriggerEnter(Collider* other) {
  if (alreadyCalled || !spawner || !other) return;
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  if (!hero) return;
  // Only the hero itself: its shots and anything else walking in do not count.
  if (HeroOfBodyShape(other) != hero) return;
  // Set before the call, so a hero with several body shapes, or one that leaves and returns,
  // activates the wave once.
  alreadyCalled = true;
  spawner->ActivateWave();
}

}  // namespace ib
