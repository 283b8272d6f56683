#pragma once
// The decisions of automatic rigging, apart from the scene so they can be checked on parts
// placed by hand. Every part is measured by the centre of its collider's world box.
//
// The first stroke is the torso: a cube of side 0.2 around its centre is the torso box.
// Legs: the candidates sorted (stably) by the height of their centres, lowest first, so the
// way a stroke was drawn does not matter; the first one whose centre lies below the torso box
// is the reference leg, and every candidate whose centre is strictly within 0.075 of its
// height is a leg: on the +X side of the body's centre LEFT_LEG (attach point 5), otherwise
// RIGHT_LEG (3). Without a reference leg there are no legs and the hero is lowered by 0.125.
// Arms are decided by x alone: a candidate right of the torso box is a RIGHT_ARM (4), then one
// left of it a LEFT_ARM (2). Everything else, the first stroke, and parts that had a role
// before (the ready-made head), hang on the torso point (1).

#include <vector>

#include <glm/glm.hpp>

#include "flow/GameTypes.h"

namespace ib {

struct RigPartInfo {
  glm::vec3 center{0.0f};
  // False when the part could not be measured (no collider): it stays on the torso point.
  bool measured = true;
  BodyPart role = BodyPart::NONE;
  bool isFirstPart = false;
};

struct RigDecision {
  int attachPoint = 1;
  BodyPart role = BodyPart::NONE;
};

struct RigPlan {
  // One decision per part, in the order the parts were given.
  std::vector<RigDecision> decisions;
  bool noLegs = false;
  // A part that could not be measured stopped the arm search on that side.
  bool rightArmSearchFailed = false;
  bool leftArmSearchFailed = false;
};

struct RigRules {
  static constexpr float kTorsoSide = 0.2f;
  static constexpr float kLegBandSide = 0.15f;
  static constexpr float kNoLegsLowering = 0.125f;
};

// Decides the role and attach point of every part. bodyCenterX is the x of the centre of the
// drawn body as it is now (the legs' side is taken against it).
RigPlan PlanAutoRigging(const std::vector<RigPartInfo>& parts, float bodyCenterX);

// The attach point of a role (manual rigging): HEAD 0, TORSO 1, LEFT_ARM 2, RIGHT_LEG 3,
// RIGHT_ARM 4, LEFT_LEG 5; NONE hangs on the torso point.
int AttachPointOf(BodyPart role);

// The role a dropped arm or leg marker takes from the side it was dropped on: arms left of
// the body's centre are LEFT_ARM, legs right of it LEFT_LEG; other roles stay as they are.
BodyPart SideOfDroppedMarker(BodyPart role, float markerX, float bodyCenterX);

}  // namespace ib
