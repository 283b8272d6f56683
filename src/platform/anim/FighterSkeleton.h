#pragma once
// The procedural skeleton every fighter stands on, the hero and the stickmen alike, each
// with its own proportions. It builds its bones as child nodes, hangs the attach points the
// drawn body parts are rigged onto under them, sets up the standard fighter state machine on
// the node's Animator and poses the bones from it every frame.
//
//   <fighter>                     origin at the feet, facing +Z
//     Hips                        at leg height
//       Spine                     pivots at the hips
//         Head                    pivots at the neck
//           AttachPoint0          head
//         AttachPoint1            torso (and every part that is neither arm nor leg)
//         LeftArm                 shoulder joint, hangs down
//           AttachPoint2          left arm
//           LeftArmTip            the hand: where a weapon goes
//         RightArm
//           AttachPoint4          right arm
//           RightArmTip
//         ShotOrigin              in front of the chest
//       LeftLeg                   hip joint, hangs down
//         AttachPoint3            the leg drawn on the screen's left
//       RightLeg
//         AttachPoint5            the leg drawn on the screen's right
//
// Left and right. "Left" is the fighter's own left: its -X side, since it faces +Z. The hero
// is drawn through the main camera, which looks along +Z at the fighter's back, so the
// screen's left is the fighter's left (the preview camera stands in front of the hero, where
// the sides appear the other way round). Rigging gives the arm drawn on the smaller-x side
// the role LEFT_ARM (attach point 2) and the leg drawn on the smaller-x side the role
// RIGHT_LEG (attach point 3). For each drawn limb to move with the limb it was drawn beside,
// the attach points follow the drawing sides: 2 and 3 hang on the -X arm and leg, 4 and 5 on
// the +X arm and leg. The leg roles thus name the legs as a viewer facing the fighter would;
// the list order is what rigging relies on.
//
// Shooting. The weapon goes on the first drawn arm; a weapon on the RIGHT_ARM part sets
// "MirrorShot". The throw is posed on the left arm (attach point 2's) and mirrored onto the
// right arm (attach point 4's) while "MirrorShot" is set, so the arm that holds the weapon
// throws. The throw calls "DoRangedAttack" on the fighter's node at its release point.
//
// The standard controller (set up when the node's Animator has no states of its own):
// parameters "IsWalking", "IsShooting", "IsVictory", "MirrorShot" (flags) and "Victory"
// (trigger); states Idle, Walk, Shoot, WalkShoot (walking legs, throwing arms, for the
// move-and-shoot power-up) and Victory. The flags pick the state; the trigger "Victory" (or
// the flag "IsVictory") starts the celebration, and it lasts while "IsVictory" is set.
//
// Cost: seven bones, a few sines each, no memory per frame.

#include <vector>

#include "platform/anim/Animator.h"
#include "platform/anim/FighterMotion.h"
#include "platform/core/Component.h"
#include "platform/core/Node.h"

namespace ib {

class FighterSkeleton : public Component, public IAnimationPoser {
  IB_COMPONENT(FighterSkeleton)

 public:
  // Proportions (units; the fighter's feet are at its node's origin).
  float height = 1.0f;         // soles to the top of the head
  float legLength = 0.45f;     // hip joint to sole
  float armLength = 0.38f;     // shoulder to hand
  float shoulderWidth = 0.3f;  // between the shoulder joints
  float hipWidth = 0.16f;      // between the hip joints
  float headSize = 0.2f;       // neck to the top of the head

  // How big the motions are.
  float walkStride = 30.0f;  // degrees
  float armSwing = 25.0f;    // degrees
  float breathing = 2.5f;    // degrees
  float jumpHeight = 0.25f;  // units

  // Clip timing of the standard controller (seconds per cycle; the release is 0..1).
  float idleCycle = 2.0f;
  float walkCycle = 0.6f;
  float shootCycle = 0.6f;
  float shootRelease = 0.5f;
  float victoryCycle = 1.0f;

  // The bones (found by name or built when missing).
  Ref<Node> hips, spine, head, leftArm, rightArm, leftLeg, rightLeg;
  Ref<Node> leftArmTip, rightArmTip, shotOrigin;
  // The attach points in rigging order: 0 head, 1 torso, 2 left arm, 3 right leg,
  // 4 right arm, 5 left leg (see the side rule above).
  std::vector<Ref<Node>> attachPoints;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;

  // Builds the missing bones and attach points (reusing nodes of the right names) and puts
  // every bone at its rest place for the current proportions.
  void Build();
  Node* Bone(FighterBone bone) const;
  // The hand of the left (-X) or right (+X) arm.
  Node* ArmTip(bool right) const { return right ? rightArmTip.get() : leftArmTip.get(); }
  // The hand of the arm that throws: the right one while "MirrorShot" is set.
  Node* ShootingArmTip() const;
  Animator* animator() const { return animator_.get(); }
  // The pose the bones were last given.
  const FighterPose& CurrentPose() const { return last_; }

  // Fills an animator with the standard fighter controller, timed by this skeleton's fields.
  void SetUpFighterController(Animator& animator) const;

  void HoldPose() override;
  void ApplyPose(const Animator& animator, std::span<const AnimationSample> samples) override;

 private:
  struct ClipMotion {
    FighterMotion motion = FighterMotion::REST;
    bool loop = true;
    float length = 1.0f;
  };
  FighterMotionSettings Settings() const;
  float TorsoLength() const;
  void WritePose(const FighterPose& pose);

  Ref<Animator> animator_;
  std::vector<ClipMotion> clipMotions_;
  unsigned controllerVersion_ = 0;
  bool mapped_ = false;
  FighterPose last_ = FighterPose::Rest();
  FighterPose held_ = FighterPose::Rest();
  glm::vec3 hipsRest_{0.0f};
};

}  // namespace ib
