#pragma once
// A small stand-alone spawner of heroes at a row of spawn points, taken in turn. Nothing in
// the level flow calls it; it serves test layouts.

#include <vector>

#include "platform/core/Component.h"

namespace ib {

class StickmanDefender;

class DefenderController : public Component {
  IB_COMPONENT(DefenderController)
 public:
  std::vector<Ref<Node>> defenderSpawners;
  std::vector<TemplateRef> defenderPrefabs;
  int currentSpawnerIndex = 0;

  void Fields(FieldVisitor& v) override;
  // Puts the first hero template at the next spawn point.
  void SpawnDefender(StickmanDefender* defender);
};

}  // namespace ib
