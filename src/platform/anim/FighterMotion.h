#pragma once
// The fighter's procedural motions: for a point in a clip's cycle, the local rotation of each
// bone and the lift of the hips. Pure functions, so a frame of 300 fighters costs a few sines
// each and no memory.
//
// Bone frames: every bone's rest rotation is the identity. Arms and legs hang down (-Y) from
// their shoulder or hip joint; the spine and the head point up (+Y). "Left" is the fighter's
// own left, its -X side (it faces +Z). Mirroring swaps left and right.

#include <array>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string_view>

namespace ib {

enum class FighterBone {
  HIPS = 0,
  SPINE = 1,
  HEAD = 2,
  LEFT_ARM = 3,
  RIGHT_ARM = 4,
  LEFT_LEG = 5,
  RIGHT_LEG = 6
};
constexpr int kFighterBoneCount = 7;

struct FighterPose {
  std::array<glm::quat, kFighterBoneCount> rotation;
  glm::vec3 hipsOffset{0.0f};  // added to the hips' rest position

  // Every bone at rest.
  static FighterPose Rest();
  glm::quat& operator[](FighterBone b) { return rotation[static_cast<int>(b)]; }
  const glm::quat& operator[](FighterBone b) const { return rotation[static_cast<int>(b)]; }
  // The same pose with left and right swapped (seen in a mirror standing at x = 0).
  FighterPose Mirrored() const;
};

// Blends poses: weights add up to 1 (a running sum of AddWeighted, then Finish).
class FighterPoseBlend {
 public:
  void AddWeighted(const FighterPose& pose, float weight);
  FighterPose Finish() const;

 private:
  FighterPose sum_ = Zero();
  float total_ = 0.0f;
  static FighterPose Zero();
};

enum class FighterMotion { REST, IDLE, WALK, SHOOT, WALK_SHOOT, VICTORY };

// How big the motions are; the fighter skeleton fills it from its fields.
struct FighterMotionSettings {
  float legLength = 0.45f;    // hip joint to sole
  float walkStride = 30.0f;   // degrees each leg swings forward and back
  float armSwing = 25.0f;     // degrees the arms swing while walking
  float breathing = 2.5f;     // degrees of the idle sway
  float jumpHeight = 0.25f;   // height of the victory jump
  float shootRelease = 0.5f;  // where in the throw the arm lets go (0..1 of the cycle)
  float walkCycle = 0.6f;     // seconds per walking step pair
};

// The motion a clip of this name plays (REST for names it does not know).
FighterMotion FighterMotionForClip(std::string_view clipName);
// The pose of a motion at `phase` (0..1 of its cycle); `seconds` since the clip began drives
// the legs of the walking throw, which keep their own step.
FighterPose EvaluateFighterMotion(FighterMotion motion, float phase, float seconds,
                                  const FighterMotionSettings& settings);
// The angle (degrees) the throwing arm swings forward from hanging, at `phase` of the throw.
float ThrowArmAngle(float phase, float release);

}  // namespace ib
