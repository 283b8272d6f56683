#pragma once
// The volume that lets a wave loose: a child of its spawn point whose collision shape becomes
// a trigger. When the level starts it has its spawn point make the wave (hidden); the first
// time the hero itself walks in, the wave appears. Everything else that enters is ignored.

#include "platform/core/Component.h"

namespace ib {

class EnemySpawnPoint;

class EnemySpawnTrigger : public Component {
  IB_COMPONENT(EnemySpawnTrigger)
 public:
  bool alreadyCalled = false;
  // The wave it lets loose (the spawn point above it when not set).
  Ref<EnemySpawnPoint> spawner;

  void Fields(FieldVisitor& v) override;
  // Turns its shape into a trigger and has the wave made.
  void Start() override;
  // The hero walked in: the wave appears (once).
  void OnTriggerEnter(Collider* other) override;
};

}  // namespace ib
