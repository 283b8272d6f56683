/*
 * Tests the FighterSkeleton: the bones and attach points it builds from its proportions, and the
 * motions its animator plays on them. Most tests make a fighter, set the flags of its state
 * machine, run frames and then measure where hands, feet and hips have got to. Positions are
 * judged against the fighter's own proportions, with left at -X, right at +X and forward at +Z.
 * The last tests cover copies, templates that bring their own nodes, and posing without memory
 * allocations.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "TestEngine.h"
#include "platform/anim/FighterSkeleton.h"
#include "platform/core/Clone.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/NodeLoader.h"
#include "platform/core/TemplateLibrary.h"

namespace ib {
namespace {

// Notes where both hands are whenever the fighter lets go of a throw.
class ThrowWatcher : public Component, public IAnimationEventReceiver {
  IB_COMPONENT(ThrowWatcher)

 public:
  struct Shot {
    // An arm bone's position is its shoulder and the tip hangs below it, so hand and shoulder can
    // be compared whatever the proportions.
    glm::vec3 left, right, leftShoulder, rightShoulder;
  };
  std::vector<Shot> shots;
  void OnAnimationEvent(const std::string& name) override {
    if (name != "DoRangedAttack") return;
    auto* s = GetComponent<FighterSkeleton>();
    // Read inside the event call, not after the frame, so the test sees the arms as they are when
    // the throw is let go.
    shots.push_back({s->leftArmTip->Position(), s->rightArmTip->Position(), s->leftArm->Position(),
                     s->rightArm->Position()});
  }
};

class FighterSkeletonTest : public test::EngineTest {
 protected:
  // The bones and the animator are ready as soon as the component is added; tests use both before
  // running a frame.
  FighterSkeleton* MakeFighter(const char* name = "Hero") {
    Node* n = engine->CreateNode(name);
    return n->AddComponent<FighterSkeleton>();
  }
  // A foot has no node of its own. It is the point one leg length below the hip joint, taken
  // through the leg's transform so that it follows the swing and the movement of the hips.
  static glm::vec3 Foot(const FighterSkeleton& s, bool right) {
    const Node* leg = right ? s.rightLeg.get() : s.leftLeg.get();
    return leg->TransformPoint({0.0f, -s.legLength, 0.0f});
  }
};

TEST_F(FighterSkeletonTest, AttachPointsHangUnderTheirBonesInRiggingOrder) {
  FighterSkeleton* s = MakeFighter();
  // Off the origin, so that a point placed in world space instead of under the fighter would fail
  // the checks below.
  s->node()->SetPosition({3.0f, 0.0f, -2.0f});
  ASSERT_EQ(s->attachPoints.size(), 6u);
  struct Expected {
    FighterBone bone;
    int side;  // sign of the point's x relative to the fighter: -1 its left (-X), +1 its right
  };
  // The index of an attach point is part of the contract: left arm and leg come before right arm
  // and leg, and not arm beside arm.
  const Expected expected[6] = {{FighterBone::HEAD, 0},      {FighterBone::SPINE, 0},
                                {FighterBone::LEFT_ARM, -1}, {FighterBone::LEFT_LEG, -1},
                                {FighterBone::RIGHT_ARM, 1}, {FighterBone::RIGHT_LEG, 1}};
  for (int i = 0; i < 6; ++i) {
    Node* p = s->attachPoints[i].get();
    ASSERT_NE(p, nullptr) << i;
    EXPECT_EQ(p->name(), "AttachPoint" + std::to_string(i));
    EXPECT_EQ(p->Parent(), s->Bone(expected[i].bone)) << "attach point " << i;
    // Back in the fighter's own space, where the sign of x tells the side wherever the fighter
    // stands.
    float x = s->node()->InverseTransformPoint(p->Position()).x;
    if (expected[i].side == 0) {
      EXPECT_NEAR(x, 0.0f, 1e-4f) << i;
    } else {
      EXPECT_GT(x * static_cast<float>(expected[i].side), 0.05f) << "attach point " << i;
    }
  }
  // Head above torso above arms above legs.
  auto y = [&](int i) { return s->attachPoints[i]->Position().y; };
  EXPECT_GT(y(0), y(1));
  EXPECT_GT(y(1), y(2));
  EXPECT_GT(y(2), y(3));
  EXPECT_FLOAT_EQ(y(2), y(4));
  EXPECT_FLOAT_EQ(y(3), y(5));
  EXPECT_EQ(s->leftArmTip->Parent(), s->leftArm.get());
  EXPECT_EQ(s->rightArmTip->Parent(), s->rightArm.get());
  EXPECT_GT(s->node()->InverseTransformPoint(s->shotOrigin->Position()).z, 0.0f);
}

TEST_F(FighterSkeletonTest, ProportionsShapeTheBody) {
  struct Case {
    float height, legLength, armLength, shoulderWidth, headSize;
  };
  const Case cases[] = {
      {1.0f, 0.45f, 0.38f, 0.3f, 0.2f}, {2.2f, 1.2f, 0.9f, 0.8f, 0.3f}, {0.6f, 0.2f, 0.2f, 0.2f, 0.25f}};
  for (const Case& c : cases) {
    FighterSkeleton* s = MakeFighter("Enemy");
    s->height = c.height;
    s->legLength = c.legLength;
    s->armLength = c.armLength;
    s->shoulderWidth = c.shoulderWidth;
    s->headSize = c.headSize;
    // New proportions take effect only when the body is built again; it was first built with the
    // defaults.
    s->Build();
    // The head bone sits at the bottom of the head. For height 2.2 and head 0.3 it lies at 1.9,
    // and the attach point in the middle of the head at 2.05.
    EXPECT_NEAR(s->head->Position().y + c.headSize, c.height, 1e-5f);
    EXPECT_NEAR(s->hips->Position().y, c.legLength, 1e-5f);
    EXPECT_NEAR(Foot(*s, false).y, 0.0f, 1e-5f);
    EXPECT_NEAR(s->rightArm->Position().x - s->leftArm->Position().x, c.shoulderWidth, 1e-5f);
    // No frame has run since Build, so the arms hang straight down and the drop from shoulder to
    // tip is the whole arm.
    EXPECT_NEAR(s->rightArm->Position().y - s->rightArmTip->Position().y, c.armLength, 1e-5f);
    EXPECT_NEAR(s->attachPoints[0]->Position().y, c.height - 0.5f * c.headSize, 1e-5f);
  }
  EXPECT_FALSE(log.Has("too short", true));
  // Legs and head taller than the whole: reported, and the torso keeps a minimum length.
  FighterSkeleton* s = MakeFighter("Squat");
  // Only the height changes; legs and head keep their default sizes, which together leave no room
  // for a torso.
  s->height = 0.5f;
  s->Build();
  EXPECT_TRUE(log.Has("Fighter Squat is too short for its legs and head; its torso is stretched"));
  EXPECT_GT(s->head->Position().y, s->hips->Position().y + 0.04f);
}

TEST_F(FighterSkeletonTest, WalkingSwingsTheLegsAgainstEachOtherAndKeepsTheFeetDown) {
  FighterSkeleton* s = MakeFighter();
  Animator* a = s->animator();
  ASSERT_NE(a, nullptr);
  RunSeconds(1.0f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  // Standing, the feet stay under the hips.
  EXPECT_NEAR(Foot(*s, false).z, 0.0f, 1e-3f);
  EXPECT_NEAR(Foot(*s, true).z, 0.0f, 1e-3f);

  a->SetBool("IsWalking", true);
  // Lets the fade from standing finish, so that the extremes measured below belong to the walk
  // alone.
  RunSeconds(0.3f);
  ASSERT_EQ(a->CurrentStateName(), "Walk");
  float leftMin = 1, leftMax = -1, lowestFoot = 1, lowestHips = 1;
  int opposite = 0, frames = 0;
  for (; frames < 72; ++frames) {  // two steps
    RunFrames(1);
    float l = Foot(*s, false).z, r = Foot(*s, true).z;
    leftMin = std::min(leftMin, l);
    leftMax = std::max(leftMax, l);
    // The product is negative when one foot is in front of the hips and the other behind. About a
    // fifth of the frames may miss, since both feet pass close to zero when the legs cross.
    if (l * r < 0.0f) ++opposite;
    lowestFoot = std::min({lowestFoot, Foot(*s, false).y, Foot(*s, true).y});
    lowestHips = std::min(lowestHips, s->hips->Position().y);
  }
  // A leg turned by the stride angle puts its foot this far ahead of the hip: leg length times the
  // sine of the angle.
  float stride = s->legLength * std::sin(glm::radians(s->walkStride));
  EXPECT_GT(leftMax, 0.9f * stride);
  EXPECT_LT(leftMin, -0.9f * stride);
  EXPECT_GT(opposite, frames * 8 / 10);
  EXPECT_GT(lowestFoot, -1e-4f);                // the feet never sink into the ground
  // A spread leg reaches less far down, by leg length times (1 - cosine of the angle). The hips
  // have to sink by that much or the feet would leave the ground.
  EXPECT_LT(lowestHips, s->legLength - 0.02f);  // and the hips bob down as the legs spread

  a->SetBool("IsWalking", false);
  RunSeconds(0.5f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
  EXPECT_NEAR(Foot(*s, false).z, 0.0f, 1e-3f);
}

TEST_F(FighterSkeletonTest, ShootingThrowsOncePerCycleFromTheArmThatHoldsTheWeapon) {
  for (bool mirrored : {false, true}) {
    FighterSkeleton* s = MakeFighter(mirrored ? "Mirrored" : "Plain");
    auto* watcher = s->node()->AddComponent<ThrowWatcher>();
    Animator* a = s->animator();
    a->SetBool("MirrorShot", mirrored);
    a->SetBool("IsShooting", true);
    RunSeconds(3.0f);
    // Entered on the first frame; a 0.6 s throw lets go half-way: 0.3, 0.9, ... 2.7 s.
    ASSERT_EQ(watcher->shots.size(), 5u) << "mirrored " << mirrored;
    for (const auto& shot : watcher->shots) {
      // Without mirroring the left hand throws; MirrorShot moves the whole motion to the right.
      glm::vec3 hand = mirrored ? shot.right : shot.left;
      glm::vec3 shoulder = mirrored ? shot.rightShoulder : shot.leftShoulder;
      glm::vec3 other = mirrored ? shot.left : shot.right;
      glm::vec3 otherShoulder = mirrored ? shot.leftShoulder : shot.rightShoulder;
      // The throwing hand is out in front at shoulder height; the other hangs low.
      EXPECT_GT(hand.z - shoulder.z, 0.85f * s->armLength) << "mirrored " << mirrored;
      EXPECT_NEAR(hand.y, shoulder.y, 0.35f * s->armLength) << "mirrored " << mirrored;
      EXPECT_LT(other.y, otherShoulder.y - 0.7f * s->armLength) << "mirrored " << mirrored;
    }
    EXPECT_EQ(s->ShootingArmTip(), s->ArmTip(mirrored));
    a->SetBool("IsShooting", false);
    // The unfinished sixth throw is cut off when the flag clears, so the count must still be five.
    RunSeconds(1.0f);
    EXPECT_EQ(watcher->shots.size(), 5u);
    // The fighter is switched off before the next round makes another one in the same scene.
    s->node()->SetActive(false);
  }
}

TEST_F(FighterSkeletonTest, WalkingThrowKeepsTheStepAndTheCadence) {
  FighterSkeleton* s = MakeFighter();
  auto* watcher = s->node()->AddComponent<ThrowWatcher>();
  Animator* a = s->animator();
  a->SetBool("IsWalking", true);
  a->SetBool("IsShooting", true);
  // With both flags set the fighter ends up in the combined state, whichever way it went there.
  RunSeconds(0.2f);
  EXPECT_EQ(a->CurrentStateName(), "WalkShoot");
  float leftMin = 1, leftMax = -1;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    leftMin = std::min(leftMin, Foot(*s, false).z);
    leftMax = std::max(leftMax, Foot(*s, false).z);
  }
  // A full walk swings the foot one stride forward and one back, two in all. More than one shows
  // that the legs keep stepping while the arms throw.
  EXPECT_GT(leftMax - leftMin, s->legLength * std::sin(glm::radians(s->walkStride)));
  // 0.2 s and 60 frames make 1.2 s; the third throw would come at 1.5 s.
  EXPECT_EQ(watcher->shots.size(), 2u);  // 0.3 and 0.9 s
}

TEST_F(FighterSkeletonTest, VictoryJumpsWithArmsUpWhileTheFlagHolds) {
  FighterSkeleton* s = MakeFighter();
  Animator* a = s->animator();
  // As the celebration goes: walk forward, then the trigger and the flags together.
  a->SetBool("IsWalking", true);
  RunSeconds(0.3f);
  // The trigger starts the celebration and is used up by it; the IsVictory flag is what keeps it
  // going afterwards.
  a->SetTrigger("Victory");
  a->SetBool("IsVictory", true);
  a->SetBool("IsWalking", false);
  a->SetBool("IsShooting", false);
  RunFrames(1);
  EXPECT_EQ(a->CurrentStateName(), "Victory");
  EXPECT_FALSE(a->GetBool("Victory"));
  // Starting values beyond the expected range, so that the first measurement replaces them.
  float highestHips = 0, lowestHand = 10;
  for (int i = 0; i < 60; ++i) {
    RunFrames(1);
    highestHips = std::max(highestHips, s->hips->Position().y);
    // The first 13 frames, a little over 0.2 s, are left out because the arms are still on their
    // way up.
    if (i > 12)
      lowestHand = std::min({lowestHand, s->leftArmTip->Position().y, s->rightArmTip->Position().y});
  }
  EXPECT_GT(highestHips, s->legLength + 0.8f * s->jumpHeight);
  EXPECT_GT(lowestHand, s->height);  // both hands above the head
  // Long enough for the celebration to have ended by itself if the flag did not hold it.
  RunSeconds(3.0f);
  EXPECT_EQ(a->CurrentStateName(), "Victory");

  // The next level clears the flag: back to standing.
  a->SetBool("IsVictory", false);
  RunSeconds(0.3f);
  EXPECT_EQ(a->CurrentStateName(), "Idle");
}

TEST_F(FighterSkeletonTest, FadesBlendWithoutJumps) {
  FighterSkeleton* s = MakeFighter();
  Animator* a = s->animator();
  RunSeconds(0.5f);
  // Flip between walking and throwing every few frames; no frame may jerk a hand far.
  glm::vec3 before = s->leftArmTip->Position();
  float biggest = 0.0f;
  for (int i = 0; i < 120; ++i) {
    // Walking flips every 5 frames, sooner than a 0.1 s fade of 6 frames can finish, and shooting
    // every 7. The flags drift against each other, so all four combinations come up and changes
    // land in the middle of fades.
    if (i % 5 == 0) a->SetBool("IsWalking", (i / 5) % 2 == 0);
    if (i % 7 == 0) a->SetBool("IsShooting", (i / 7) % 2 == 0);
    RunFrames(1);
    glm::vec3 now = s->leftArmTip->Position();
    biggest = std::max(biggest, glm::length(now - before));
    // Compares neighbouring frames only; measured from the start, the normal swing of the arm
    // would count as a jerk.
    before = now;
  }
  // A fade of 0.1 s may swing the arm half a turn (0.13 a frame) on top of the strike's own
  // sweep (0.1 a frame); a snap from hanging to wound up moves the hand 0.75 at once.
  EXPECT_LT(biggest, 0.3f);
}

TEST_F(FighterSkeletonTest, CloneKeepsItsOwnBones) {
  FighterSkeleton* s = MakeFighter();
  // Something a fighter may carry on a bone; it has to arrive on the copy's matching attach point.
  Node* part = s->attachPoints[2]->AddChild("Drawn arm");
  RunSeconds(0.2f);
  Node* copy = engine->AddToScene(CloneTree(*s->node()));
  auto* c = copy->GetComponent<FighterSkeleton>();
  ASSERT_NE(c, nullptr);
  int hipsCount = 0;
  // The copied nodes already include a skeleton. A copy that built its own on top would have two
  // children named Hips.
  for (auto& ch : copy->Children()) hipsCount += ch->name() == "Hips";
  EXPECT_EQ(hipsCount, 1);
  ASSERT_EQ(c->attachPoints.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    ASSERT_TRUE(c->attachPoints[i]);
    // A reference still pointing into the original would be non-null too, so what matters is that
    // the point lies under the copy.
    EXPECT_TRUE(c->attachPoints[i]->IsChildOf(copy)) << i;
  }
  ASSERT_EQ(c->attachPoints[2]->ChildCount(), 1u);
  EXPECT_EQ(c->attachPoints[2]->Child(0)->name(), part->name());
  // Each walks on its own.
  c->animator()->SetBool("IsWalking", true);
  // The farthest each left foot gets from under its hip: the copy's must grow while the original's
  // stays near zero.
  float copyStride = 0.0f, originalStride = 0.0f;
  for (int i = 0; i < 40; ++i) {
    RunFrames(1);
    copyStride = std::max(copyStride, std::abs(Foot(*c, false).z));
    originalStride = std::max(originalStride, std::abs(Foot(*s, false).z));
  }
  EXPECT_EQ(c->animator()->CurrentStateName(), "Walk");
  EXPECT_EQ(s->animator()->CurrentStateName(), "Idle");
  EXPECT_GT(copyStride, 0.1f);
  EXPECT_LT(originalStride, 1e-3f);
}

TEST_F(FighterSkeletonTest, TemplateSetsProportionsAndKeepsItsOwnNodesAndController) {
  // The template brings part of the skeleton, from Hips down to one attach point, and an Animator
  // with its own states. The skeleton must take these up and add only what is missing.
  nlohmann::json j = nlohmann::json::parse(R"({
    "name": "Giant",
    "components": [
      { "type": "Animator",
        "clips": [ { "name": "Idle", "length": 1 }, { "name": "Dance", "length": 1 } ],
        "states": [ { "name": "Idle", "clip": "Idle" }, { "name": "Dance", "clip": "Dance" } ] },
      { "type": "FighterSkeleton", "height": 2, "legLength": 0.9, "headSize": 0.4 } ],
    "children": [ { "name": "Hips", "children": [ { "name": "Spine", "children": [
      { "name": "AttachPoint1", "children": [ { "name": "Marker" } ] } ] } ] } ] })");
  NodeLoader loader(&engine->Templates(), "giant.json");
  LoadResult r = loader.LoadTree(j);
  ASSERT_TRUE(r.ok()) << (r.errors.empty() ? "" : r.errors[0]);
  Node* giant = engine->AddToScene(std::move(r.roots[0]));
  auto* s = giant->GetComponent<FighterSkeleton>();
  ASSERT_NE(s, nullptr);
  // Hips is the only child, so the existing node was used and no second one was made beside it.
  EXPECT_EQ(giant->ChildCount(), 1u);
  ASSERT_TRUE(s->attachPoints[1]);
  EXPECT_EQ(s->attachPoints[1]->Path(), "Giant/Hips/Spine/AttachPoint1");
  // The marker proves that this is the template's own node and not a new one with the same name.
  EXPECT_NE(s->attachPoints[1]->Find("Marker"), nullptr);
  // Height 2 less a head of 0.4: the proportions from the template were used for the bones too.
  EXPECT_NEAR(s->head->Position().y, 1.6f, 1e-5f);
  // The template's own states stay; a clip the skeleton has no motion for is reported once.
  Animator* a = s->animator();
  EXPECT_EQ(a->states.size(), 2u);
  // The standard parameters belong to the skeleton's own state machine, which must not be mixed
  // into one the template supplies.
  EXPECT_FALSE(a->HasParameter("IsWalking"));
  a->Play("Dance");
  RunFrames(3);
  int reports = 0;
  for (const LogLine& l : log.Lines())
    reports += l.text.find("no motion for the clip Dance") != std::string::npos;
  EXPECT_EQ(reports, 1);
}

TEST_F(FighterSkeletonTest, PosingTakesNoMemory) {
  std::vector<FighterSkeleton*> fighters;
  int shots = 0;
  for (int i = 0; i < 4; ++i) {
    FighterSkeleton* s = MakeFighter();
    // Four different mixes: walking, standing, walking while throwing, and throwing with the other
    // arm.
    s->animator()->SetBool("IsWalking", i % 2 == 0);
    s->animator()->SetBool("IsShooting", i >= 2);
    s->animator()->SetBool("MirrorShot", i == 3);
    s->animator()->AddEventHandler("DoRangedAttack", [&shots] { ++shots; });
    fighters.push_back(s);
  }
  RunSeconds(0.5f);  // every fighter in its state, past its first fade
  // Made only after the fighters are set up and settled, since building them does take memory.
  // Counting starts at this line.
  test::AllocationCounter counter;
  for (int frame = 0; frame < 120; ++frame) {
    // Calls Advance directly, so that only the animators and the posing are measured and not the
    // rest of an engine frame.
    for (FighterSkeleton* s : fighters) s->animator()->Advance(1.0f / 60.0f);
  }
  EXPECT_EQ(counter.Count(), 0);
  // The two throwers let go once each before counting began, at 0.3 s, and three times more by 2.5
  // s, 8 in all. More than 4 shows that events went out during the counted frames as well.
  EXPECT_GT(shots, 4);
}

}  // namespace
}  // namespace ib
