#include "platform/anim/FighterMotion.h"

#include <algorithm>
#include <cmath>

namespace ib {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// A hanging limb swung forward (its end toward +Z) by this many degrees.
glm::quat Swing(float degrees) { return glm::angleAxis(glm::radians(-degrees), glm::vec3(1, 0, 0)); }
// An upright bone leaning forward (its top toward +Z).
glm::quat Lean(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(1, 0, 0)); }
// A turn about the vertical; positive brings the left shoulder forward.
glm::quat Twist(float degrees) { return glm::angleAxis(glm::radians(degrees), glm::vec3(0, 1, 0)); }
// A hanging limb spread away from the body, applied before any swing.
glm::quat Spread(bool left, float degrees) {
  return glm::angleAxis(glm::radians(left ? -degrees : degrees), glm::vec3(0, 0, 1));
}
float Smooth(float u) {
  u = std::clamp(u, 0.0f, 1.0f);
  return u * u * (3.0f - 2.0f * u);
}

void Walk(FighterPose& p, float phase, const FighterMotionSettings& s) {
  float w = std::sin(kTwoPi * phase);
  float legAngle = s.walkStride * w;
  p[FighterBone::LEFT_LEG] = Swing(legAngle);
  p[FighterBone::RIGHT_LEG] = Swing(-legAngle);
  // The stance leg is rigid, so the hips sink as it slants: the feet stay on the ground.
  p.hipsOffset.y = s.legLength * (std::cos(glm::radians(legAngle)) - 1.0f);
  p[FighterBone::LEFT_ARM] = Swing(-s.armSwing * w) * Spread(true, 6.0f);
  p[FighterBone::RIGHT_ARM] = Swing(s.armSwing * w) * Spread(false, 6.0f);
  // The shoulders turn against the hips; the head keeps looking ahead.
  p[FighterBone::SPINE] = Lean(5.0f) * Twist(-6.0f * w);
  p[FighterBone::HEAD] = Twist(6.0f * w);
}

void Throw(FighterPose& p, float phase, const FighterMotionSettings& s) {
  float release = std::clamp(s.shootRelease, 0.25f, 0.9f);
  float windUpEnd = release - 0.2f;
  float strikeEnd = release + 0.08f;
  float twist;
  if (phase < windUpEnd) {
    twist = -15.0f * Smooth(phase / windUpEnd);
  } else if (phase < strikeEnd) {
    twist = -15.0f + 30.0f * (phase - windUpEnd) / (strikeEnd - windUpEnd);
  } else {
    twist = 15.0f * (1.0f - Smooth((phase - strikeEnd) / (1.0f - strikeEnd)));
  }
  p[FighterBone::LEFT_ARM] = Swing(ThrowArmAngle(phase, s.shootRelease)) * Spread(true, 8.0f);
  p[FighterBone::RIGHT_ARM] = Swing(25.0f) * Spread(false, 20.0f);
  p[FighterBone::SPINE] = Lean(4.0f) * Twist(twist);
  p[FighterBone::HEAD] = Twist(-twist);
}

}  // namespace

FighterPose FighterPose::Rest() {
  FighterPose p;
  p.rotation.fill(glm::quat(1, 0, 0, 0));
  return p;
}

FighterPose FighterPose::Mirrored() const {
  FighterPose m;
  auto reflect = [](const glm::quat& q) { return glm::quat(q.w, q.x, -q.y, -q.z); };
  for (int i = 0; i < kFighterBoneCount; ++i) m.rotation[i] = reflect(rotation[i]);
  std::swap(m[FighterBone::LEFT_ARM], m[FighterBone::RIGHT_ARM]);
  std::swap(m[FighterBone::LEFT_LEG], m[FighterBone::RIGHT_LEG]);
  m.hipsOffset = {-hipsOffset.x, hipsOffset.y, hipsOffset.z};
  return m;
}

FighterPose FighterPoseBlend::Zero() {
  FighterPose p;
  p.rotation.fill(glm::quat(0, 0, 0, 0));
  return p;
}

void FighterPoseBlend::AddWeighted(const FighterPose& pose, float weight) {
  if (weight <= 0.0f) return;
  for (int i = 0; i < kFighterBoneCount; ++i) {
    glm::quat q = pose.rotation[i];
    // Both signs mean the same turn; add the one on the side of what is summed so far.
    if (total_ > 0.0f && glm::dot(sum_.rotation[i], q) < 0.0f) q = -q;
    sum_.rotation[i] += q * weight;
  }
  sum_.hipsOffset += pose.hipsOffset * weight;
  total_ += weight;
}

FighterPose FighterPoseBlend::Finish() const {
  if (total_ <= 0.0f) return FighterPose::Rest();
  FighterPose out;
  for (int i = 0; i < kFighterBoneCount; ++i) {
    const glm::quat& q = sum_.rotation[i];
    float len = std::sqrt(glm::dot(q, q));
    out.rotation[i] = len > 1e-6f ? q / len : glm::quat(1, 0, 0, 0);
  }
  out.hipsOffset = sum_.hipsOffset / total_;
  return out;
}

FighterMotion FighterMotionForClip(std::string_view name) {
  if (name == "Idle") return FighterMotion::IDLE;
  if (name == "Walk") return FighterMotion::WALK;
  if (name == "Shoot") return FighterMotion::SHOOT;
  if (name == "WalkShoot") return FighterMotion::WALK_SHOOT;
  if (name == "Victory") return FighterMotion::VICTORY;
  return FighterMotion::REST;
}

float ThrowArmAngle(float phase, float releaseAt) {
  // Aim low and forward, wind up over the shoulder, strike down through the horizontal at
  // the release, follow through, settle back to aiming.
  constexpr float aim = 80.0f, cocked = 200.0f, follow = 60.0f;
  float release = std::clamp(releaseAt, 0.25f, 0.9f);
  float windUpEnd = release - 0.2f;
  float strikeEnd = release + 0.08f;
  phase = std::clamp(phase, 0.0f, 1.0f);
  if (phase < windUpEnd) return aim + (cocked - aim) * Smooth(phase / windUpEnd);
  if (phase < strikeEnd) return cocked + (follow - cocked) * (phase - windUpEnd) / (strikeEnd - windUpEnd);
  return follow + (aim - follow) * Smooth((phase - strikeEnd) / (1.0f - strikeEnd));
}

FighterPose EvaluateFighterMotion(FighterMotion motion, float phase, float seconds,
                                  const FighterMotionSettings& s) {
  FighterPose p = FighterPose::Rest();
  switch (motion) {
    case FighterMotion::REST:
      break;
    case FighterMotion::IDLE: {
      float b = std::sin(kTwoPi * phase);
      p[FighterBone::SPINE] = Lean(1.0f + 0.5f * s.breathing * b);
      p[FighterBone::HEAD] = Lean(-0.5f * s.breathing * b);
      p[FighterBone::LEFT_ARM] = Swing(2.0f + 0.4f * s.breathing * b) * Spread(true, 6.0f + s.breathing * b);
      p[FighterBone::RIGHT_ARM] =
          Swing(2.0f + 0.4f * s.breathing * b) * Spread(false, 6.0f + s.breathing * b);
      p[FighterBone::LEFT_LEG] = Spread(true, 2.0f);
      p[FighterBone::RIGHT_LEG] = Spread(false, 2.0f);
      break;
    }
    case FighterMotion::WALK:
      Walk(p, phase, s);
      break;
    case FighterMotion::SHOOT:
      Throw(p, phase, s);
      p[FighterBone::LEFT_LEG] = Spread(true, 4.0f);
      p[FighterBone::RIGHT_LEG] = Spread(false, 4.0f);
      break;
    case FighterMotion::WALK_SHOOT: {
      float cycle = std::max(1e-3f, s.walkCycle);
      float stepPhase = seconds / cycle - std::floor(seconds / cycle);
      Walk(p, stepPhase, s);
      glm::quat walkLean = p[FighterBone::SPINE];
      Throw(p, phase, s);
      p[FighterBone::SPINE] = walkLean * p[FighterBone::SPINE];
      break;
    }
    case FighterMotion::VICTORY: {
      // A hop in the first half of the cycle, arms up and waving all along.
      float j = std::clamp(phase / 0.5f, 0.0f, 1.0f);
      p.hipsOffset.y = phase < 0.5f ? s.jumpHeight * 4.0f * j * (1.0f - j) : 0.0f;
      float wave = 10.0f * std::sin(2.0f * kTwoPi * phase);
      p[FighterBone::LEFT_ARM] = Swing(165.0f + wave) * Spread(true, 25.0f);
      p[FighterBone::RIGHT_ARM] = Swing(165.0f - wave) * Spread(false, 25.0f);
      float tuck = phase < 0.5f ? 15.0f * std::sin(3.14159265f * j) : 0.0f;
      p[FighterBone::LEFT_LEG] = Swing(tuck) * Spread(true, 6.0f);
      p[FighterBone::RIGHT_LEG] = Swing(-0.5f * tuck) * Spread(false, 6.0f);
      p[FighterBone::SPINE] = Lean(-5.0f);
      p[FighterBone::HEAD] = Lean(-10.0f);
      break;
    }
  }
  return p;
}

}  // namespace ib
