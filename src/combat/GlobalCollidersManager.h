#pragma once
// Switches on the walls that suit the kind of level: the boss arena's, the bonus level's or
// the normal path's (all laid out inactive).

#include <vector>

#include "platform/core/Component.h"

namespace ib {

class GlobalCollidersManager : public Component {
  IB_COMPONENT(GlobalCollidersManager)
 public:
  std::vector<Ref<Node>> normalLevelColliders;
  std::vector<Ref<Node>> bonusLevelColliders;
  std::vector<Ref<Node>> bossLevelColliders;

  void Fields(FieldVisitor& v) override;
  // Started once the layout is in place, so its kind is known.
  void Start() override;
};

}  // namespace ib
