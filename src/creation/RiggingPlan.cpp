/*
 * Decides from the parts' centres and roles which strokes are legs and arms, without touching the
 * scene. Each part starts on attach point 1 with the role it has; a leg pass then claims strokes
 * near the lowest one, and an arm pass sorts the rest by x. Only parts without a role, other than
 * the torso stroke, can be claimed. AttachPointOf and SideOfDroppedMarker hold the matching point
 * numbers and sides for markers.
 */
#include "creation/RiggingPlan.h"

#include <algorithm>

namespace ib {

RigPlan PlanAutoRigging(const std::vector<RigPartInfo>& parts, float bodyCenterX) {
  RigPlan plan;
  plan.decisions.resize(parts.size());
  for (std::size_t i = 0; i < parts.size(); ++i) plan.decisions[i] = {1, parts[i].role};
  if (parts.empty()) return plan;

  // The torso is the first stroke; a body whose first part was lost starts at its first part.
  std::size_t first = 0;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (parts[i].isFirstPart) {
      first = i;
      break;
    }
  }
  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    if (i == first || parts[i].role != BodyPart::NONE) continue;
    candidates.push_back(i);
  }
  // The torso box has a fixed size around the first stroke's centre, however large that stroke was
  // drawn.
  const glm::vec3 half(RigRules::kTorsoSide * 0.5f);
  const glm::vec3 torsoMin = parts[first].center - half;
  const glm::vec3 torsoMax = parts[first].center + half;

  // Legs.
  std::vector<std::size_t> sorted = candidates;
  // A stable sort keeps drawing order among equal heights. The first measured part below the torso
  // box is then the lowest one.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [&](std::size_t a, std::size_t b) { return parts[a].center.y < parts[b].center.y; });
  const RigPartInfo* reference = nullptr;
  for (std::size_t i : sorted) {
    if (parts[i].measured && parts[i].center.y < torsoMin.y) {
      reference = &parts[i];
      break;
    }
  }
  std::vector<std::size_t> remaining;
  if (!reference) {
    plan.noLegs = true;
    remaining = candidates;
  } else {
    // With a reference at y = -2 and a band side of 1, centres strictly between -2.5 and -1.5 are
    // legs; one at -1.4 is left for the arm pass.
    const float bandLow = reference->center.y - RigRules::kLegBandSide * 0.5f;
    const float bandHigh = reference->center.y + RigRules::kLegBandSide * 0.5f;
    std::vector<bool> isLeg(parts.size(), false);
    for (std::size_t i : sorted) {
      if (!parts[i].measured) continue;
      const float y = parts[i].center.y;
      if (y > bandLow && y < bandHigh) {
        isLeg[i] = true;
        plan.decisions[i] = parts[i].center.x > bodyCenterX ? RigDecision{5, BodyPart::LEFT_LEG}
                                                            : RigDecision{3, BodyPart::RIGHT_LEG};
      }
    }
    for (std::size_t i : candidates) {
      if (!isLeg[i]) remaining.push_back(i);
    }
  }

  // Arms: right first, then left, by x alone.
  std::vector<std::size_t> afterRight;
  // An unmeasured part fails this search and the next, so it sets both flags and stays on the
  // torso, as does a stroke within the torso's width.
  for (std::size_t i : remaining) {
    if (!parts[i].measured) {
      plan.rightArmSearchFailed = true;
      afterRight.push_back(i);
    } else if (parts[i].center.x > torsoMax.x) {
      plan.decisions[i] = {4, BodyPart::RIGHT_ARM};
    } else {
      afterRight.push_back(i);
    }
  }
  for (std::size_t i : afterRight) {
    if (!parts[i].measured) {
      plan.leftArmSearchFailed = true;
    } else if (parts[i].center.x < torsoMin.x) {
      plan.decisions[i] = {2, BodyPart::LEFT_ARM};
    }
  }
  return plan;
}

int AttachPointOf(BodyPart role) {
  switch (role) {
    case BodyPart::HEAD: return 0;
    case BodyPart::TORSO: return 1;
    case BodyPart::LEFT_ARM: return 2;
    case BodyPart::RIGHT_LEG: return 3;
    case BodyPart::RIGHT_ARM: return 4;
    case BodyPart::LEFT_LEG: return 5;
    case BodyPart::NONE: return 1;
  }
  return 1;
}

// Arms and legs take opposite sides: with the body's centre at 0, a marker at x = 1 becomes
// RIGHT_ARM or LEFT_LEG. Exactly on the centre both become the right one.
BodyPart SideOfDroppedMarker(BodyPart role, float markerX, float bodyCenterX) {
  if (role == BodyPart::RIGHT_ARM || role == BodyPart::LEFT_ARM) {
    return markerX < bodyCenterX ? BodyPart::LEFT_ARM : BodyPart::RIGHT_ARM;
  }
  if (role == BodyPart::RIGHT_LEG || role == BodyPart::LEFT_LEG) {
    return markerX > bodyCenterX ? BodyPart::LEFT_LEG : BodyPart::RIGHT_LEG;
  }
  return role;
}

}  // namespace ib
