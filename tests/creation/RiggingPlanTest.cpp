// The decisions of automatic rigging on parts placed by hand, and the side rules of markers.

#include <gtest/gtest.h>

#include "creation/RiggingPlan.h"

namespace ib {
namespace {

// A part centred at (x, y).
RigPartInfo At(float x, float y) {
  // The parts share one depth, so the cases differ in x and y alone.
  RigPartInfo p;
  p.center = {x, y, 2.2f};
  return p;
}
// Marks the part whose position the others are compared with, wherever it stands in the list.
RigPartInfo First(float x, float y) {
  RigPartInfo p = At(x, y);
  p.isFirstPart = true;
  return p;
}
// Works on its own copy, so it can wrap At or First directly inside a table entry.
RigPartInfo WithRole(RigPartInfo p, BodyPart role) {
  p.role = role;
  return p;
}
// Stands for a part without usable bounds. Its centre equals the usual torso centre, so the
// measured flag is what sets it apart.
RigPartInfo Unmeasured() {
  RigPartInfo p = At(0, 0);
  p.measured = false;
  return p;
}

// One body and the plan wanted for it. The parts and the expected decisions match by index, so a
// part added to one list needs an entry in the other. bodyCenterX divides the legs, while arms are
// judged against the torso.
struct Case {
  const char* what;
  std::vector<RigPartInfo> parts;
  float bodyCenterX;
  std::vector<RigDecision> expected;
  bool noLegs;
};

class RiggingPlanCases : public ::testing::TestWithParam<Case> {};

// Arms need more than 0.1 to the side of the torso: at height 0.3, a part at x = 0.11 is an arm
// and one at x = 0.09 stays on the torso.
TEST_P(RiggingPlanCases, DecidesRolesAndAttachPoints) {
  const Case& c = GetParam();
  RigPlan plan = PlanAutoRigging(c.parts, c.bodyCenterX);
  // The loop indexes both lists, so differing lengths must end the test here.
  ASSERT_EQ(plan.decisions.size(), c.expected.size());
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(plan.decisions[i].role, c.expected[i].role);
    EXPECT_EQ(plan.decisions[i].attachPoint, c.expected[i].attachPoint);
  }
  EXPECT_EQ(plan.noLegs, c.noLegs);
}

// The attach point comes first and the role second, as in the braces of the table below. A torso
// stroke keeps the role NONE and hangs on point 1.
const RigDecision kTorso{1, BodyPart::NONE};

// Leg heights are measured from the lowest stroke. With the lowest at -0.36, a stroke at -0.30 is
// 0.06 higher and inside the 0.075 band, so it is a leg; one at -0.18 is 0.18 higher and is not.
// With the lowest at -0.376, a stroke at -0.30 is 0.076 higher and just misses. In the case with
// the centre at 0.05, the legs at x = 0.02 and 0.1 fall on different sides, although both are
// right of the torso.
INSTANTIATE_TEST_SUITE_P(
    Bodies, RiggingPlanCases,
    ::testing::Values(
        Case{"a single stroke has no legs and no arms", {First(0, 0)}, 0.0f, {kTorso}, true},
        Case{"a stick figure",
             {First(0, 0), At(-0.2f, 0.05f), At(0.2f, 0.05f), At(-0.08f, -0.3f), At(0.08f, -0.3f)},
             0.0f,
             {kTorso, {2, BodyPart::LEFT_ARM}, {4, BodyPart::RIGHT_ARM}, {3, BodyPart::RIGHT_LEG}, {5, BodyPart::LEFT_LEG}},
             false},
        Case{"legs within 0.075 of the lowest stroke's height; a stroke above them near the torso's x is torso",
             {First(0, 0), At(-0.1f, -0.36f), At(0.1f, -0.30f), At(0.05f, -0.18f)},
             0.0f,
             {kTorso, {3, BodyPart::RIGHT_LEG}, {5, BodyPart::LEFT_LEG}, kTorso},
             false},
        Case{"just outside the leg band is no leg; far to the side it is an arm",
             {First(0, 0), At(-0.05f, -0.376f), At(0.3f, -0.30f)},
             0.0f,
             {kTorso, {3, BodyPart::RIGHT_LEG}, {4, BodyPart::RIGHT_ARM}},
             false},
        Case{"legs are sided against the body bounds' centre, not the torso's",
             {First(0, 0), At(0.02f, -0.3f), At(0.1f, -0.3f)},
             0.05f,
             {kTorso, {3, BodyPart::RIGHT_LEG}, {5, BodyPart::LEFT_LEG}},
             false},
        Case{"an arm drawn upward is an arm once more than 0.1 to the side",
             {First(0, 0), At(0.11f, 0.3f), At(-0.11f, 0.25f), At(0.09f, 0.3f)},
             0.0f,
             {kTorso, {4, BodyPart::RIGHT_ARM}, {2, BodyPart::LEFT_ARM}, kTorso},
             true},
        Case{"the torso box is a cube: exactly 0.1 below the centre is not below it",
             {First(0, 0), At(0.0f, -0.1f)},
             0.0f,
             {kTorso, kTorso},
             true},
        Case{"legs are searched from the lowest stroke up: arms hanging below the torso, drawn first, stay arms",
             {First(0, 0), At(-0.15f, -0.15f), At(0.15f, -0.15f), At(-0.05f, -0.4f), At(0.05f, -0.4f)},
             0.0f,
             {kTorso, {2, BodyPart::LEFT_ARM}, {4, BodyPart::RIGHT_ARM}, {3, BodyPart::RIGHT_LEG}, {5, BodyPart::LEFT_LEG}},
             false},
        Case{"parts with a role (the ready-made head) stay on the torso point and the first part is the torso box",
             {WithRole(First(0, 0.5f), BodyPart::HEAD), WithRole(At(0.3f, 0.5f), BodyPart::HEAD), At(0.0f, 0.2f),
              At(0.25f, 0.5f)},
             0.0f,
             {{1, BodyPart::HEAD}, {1, BodyPart::HEAD}, {3, BodyPart::RIGHT_LEG}, {4, BodyPart::RIGHT_ARM}},
             false},
        Case{"without a marked first part the first part is the torso",
             {At(0, 0), At(0.3f, 0.0f)},
             0.0f,
             {kTorso, {4, BodyPart::RIGHT_ARM}},
             true}),
    [](const ::testing::TestParamInfo<Case>& info) { return "Case" + std::to_string(info.index); });

TEST(RiggingPlan, APartThatCannotBeMeasuredStaysOnTheTorsoAndReportsTheArmSearch) {
  RigPlan plan = PlanAutoRigging({First(0, 0), Unmeasured(), At(-0.3f, 0.0f)}, 0.0f);
  EXPECT_EQ(plan.decisions[1].attachPoint, 1);
  EXPECT_EQ(plan.decisions[2].role, BodyPart::LEFT_ARM);
  // Both flags are raised although a left arm was found: they report that a search met a part it
  // could not measure, not that an arm is missing.
  EXPECT_TRUE(plan.rightArmSearchFailed);
  EXPECT_TRUE(plan.leftArmSearchFailed);
  EXPECT_TRUE(plan.noLegs);
  // An empty body gives an empty plan instead of failing on the missing torso.
  EXPECT_TRUE(PlanAutoRigging({}, 0.0f).decisions.empty());
}

TEST(RiggingPlan, MarkersTakeTheirSideFromTheBodyCentre) {
  struct Drop {
    BodyPart role;
    float x;
    BodyPart expected;
  };
  // A marker exactly on the centre counts as +X for an arm, giving RIGHT_ARM, but as -X for a leg,
  // giving RIGHT_LEG. The head and torso roles have no side and pass through unchanged.
  const Drop drops[] = {
      {BodyPart::RIGHT_ARM, -0.2f, BodyPart::LEFT_ARM}, {BodyPart::RIGHT_ARM, 0.2f, BodyPart::RIGHT_ARM},
      {BodyPart::LEFT_ARM, 0.0f, BodyPart::RIGHT_ARM},  {BodyPart::RIGHT_LEG, -0.2f, BodyPart::RIGHT_LEG},
      {BodyPart::RIGHT_LEG, 0.2f, BodyPart::LEFT_LEG},  {BodyPart::LEFT_LEG, 0.0f, BodyPart::RIGHT_LEG},
      {BodyPart::HEAD, 0.2f, BodyPart::HEAD},           {BodyPart::TORSO, -0.2f, BodyPart::TORSO},
  };
  for (const Drop& d : drops) {
    SCOPED_TRACE(std::string(EnumName(d.role)) + " at " + std::to_string(d.x));
    EXPECT_EQ(SideOfDroppedMarker(d.role, d.x, 0.0f), d.expected);
  }
  const std::pair<BodyPart, int> points[] = {{BodyPart::HEAD, 0},      {BodyPart::TORSO, 1},    {BodyPart::LEFT_ARM, 2},
                                             {BodyPart::RIGHT_LEG, 3}, {BodyPart::RIGHT_ARM, 4}, {BodyPart::LEFT_LEG, 5},
                                             {BodyPart::NONE, 1}};
  // NONE shares point 1 with TORSO, so a role cannot be read back from the point alone.
  for (auto [role, point] : points) EXPECT_EQ(AttachPointOf(role), point) << EnumName(role);
}

}  // namespace
}  // namespace ib
