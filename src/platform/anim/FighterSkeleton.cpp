/*
 * Builds a fighter's bone nodes, gives its Animator the standard controller when it has no states,
 * and turns the animator's weighted clip samples into bone rotations. Awake does the setup: bones
 * first, then the controller, then registration as the animator's poser. ApplyPose then evaluates
 * one procedural pose per sample, blends them and passes the result to WritePose. The pose in
 * last_ ties this together: WritePose compares against it to skip unchanged bones, and HoldPose
 * copies it so that a later blend can fade out of it.
 */
#include "platform/anim/FighterSkeleton.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"

namespace ib {

IB_REGISTER_COMPONENT(FighterSkeleton);

void FighterSkeleton::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("height", height);
  v.Field("legLength", legLength);
  v.Field("armLength", armLength);
  v.Field("shoulderWidth", shoulderWidth);
  v.Field("hipWidth", hipWidth);
  v.Field("headSize", headSize);
  v.Field("walkStride", walkStride);
  v.Field("armSwing", armSwing);
  v.Field("breathing", breathing);
  v.Field("jumpHeight", jumpHeight);
  v.Field("idleCycle", idleCycle);
  v.Field("walkCycle", walkCycle);
  v.Field("shootCycle", shootCycle);
  v.Field("shootRelease", shootRelease);
  v.Field("victoryCycle", victoryCycle);
  v.Field("hips", hips);
  v.Field("spine", spine);
  v.Field("head", head);
  v.Field("leftArm", leftArm);
  v.Field("rightArm", rightArm);
  v.Field("leftLeg", leftLeg);
  v.Field("rightLeg", rightLeg);
  v.Field("leftArmTip", leftArmTip);
  v.Field("rightArmTip", rightArmTip);
  v.Field("shotOrigin", shotOrigin);
  v.Field("attachPoints", attachPoints);
}

void FighterSkeleton::Awake() {
  Build();
  Animator* a = GetComponent<Animator>();
  if (!a) a = node()->AddComponent<Animator>();
  // States that came with the template are kept, so a custom controller has to supply its own
  // parameters, events and mirror settings.
  if (a->states.empty()) {
    SetUpFighterController(*a);
    a->Rebuild();
  }
  a->SetPoser(this);
  animator_ = a;
}

void FighterSkeleton::OnDestroy() {
  // Unregisters only while this skeleton is still the poser, so a poser that has taken its place
  // is not removed.
  if (Animator* a = animator_.get(); a && a->poser() == this) a->SetPoser(nullptr);
}

// The torso gets what the legs and head leave of the height: 1.0 - 0.45 - 0.2 = 0.35 with the
// default proportions. The floor of 0.05 keeps the neck and shoulders above the hips.
float FighterSkeleton::TorsoLength() const { return std::max(0.05f, height - legLength - headSize); }

void FighterSkeleton::Build() {
  Node* root = node();
  if (!root) return;
  if (height - legLength - headSize < 0.05f) {
    Log::Warning("Fighter " + root->name() + " is too short for its legs and head; its torso is stretched");
  }
  // A bone already referenced stays; otherwise a child of that name is taken, or made.
  auto bone = [&](Ref<Node>& ref, Node* parent, const char* name) -> Node* {
    if (!ref) {
      Node* found = parent->Find(name);
      // A node that is not directly under the parent is passed over, because the local positions
      // set below assume this exact hierarchy.
      if (!found || found->Parent() != parent) {
        found = parent->AddChild(name);
        // Only new nodes take the fighter's layer; reused ones keep their own.
        found->SetLayer(root->layer());
      }
      ref = found;
    }
    return ref.get();
  };
  float torso = TorsoLength();
  // Parents come before their children, since each call needs the parent node returned by an
  // earlier one.
  Node* h = bone(hips, root, "Hips");
  Node* s = bone(spine, h, "Spine");
  Node* hd = bone(head, s, "Head");
  Node* la = bone(leftArm, s, "LeftArm");
  Node* ra = bone(rightArm, s, "RightArm");
  Node* ll = bone(leftLeg, h, "LeftLeg");
  Node* rl = bone(rightLeg, h, "RightLeg");
  Node* lt = bone(leftArmTip, la, "LeftArmTip");
  Node* rt = bone(rightArmTip, ra, "RightArmTip");
  Node* so = bone(shotOrigin, s, "ShotOrigin");

  // Kept as the base for WritePose, which adds each pose's hips offset to it.
  hipsRest_ = {0.0f, legLength, 0.0f};
  h->SetLocalPosition(hipsRest_);
  s->SetLocalPosition({0.0f, 0.0f, 0.0f});
  hd->SetLocalPosition({0.0f, torso, 0.0f});
  // The shoulders sit slightly below the neck: a torso of 0.35 puts them at 0.322 above the hips.
  float shoulderY = torso * 0.92f;
  la->SetLocalPosition({-0.5f * shoulderWidth, shoulderY, 0.0f});
  ra->SetLocalPosition({0.5f * shoulderWidth, shoulderY, 0.0f});
  ll->SetLocalPosition({-0.5f * hipWidth, 0.0f, 0.0f});
  rl->SetLocalPosition({0.5f * hipWidth, 0.0f, 0.0f});
  lt->SetLocalPosition({0.0f, -armLength, 0.0f});
  rt->SetLocalPosition({0.0f, -armLength, 0.0f});
  so->SetLocalPosition({0.0f, shoulderY, 0.5f * shoulderWidth + 0.05f});

  // Attach points in rigging order, each under its bone.
  struct Point {
    Node* parent;
    glm::vec3 at;
  };
  const Point points[6] = {
      {hd, {0.0f, 0.5f * headSize, 0.0f}},    // 0 head
      {s, {0.0f, 0.5f * torso, 0.0f}},        // 1 torso
      {la, {0.0f, -0.5f * armLength, 0.0f}},  // 2 left arm (-X)
      {ll, {0.0f, -0.5f * legLength, 0.0f}},  // 3 the -X leg
      {ra, {0.0f, -0.5f * armLength, 0.0f}},  // 4 right arm (+X)
      {rl, {0.0f, -0.5f * legLength, 0.0f}},  // 5 the +X leg
  };
  // Existing references in the first six slots survive the resize and are reused. The slot number
  // is also the number in the node's name.
  attachPoints.resize(6);
  for (int i = 0; i < 6; ++i) {
    Node* p = bone(attachPoints[i], points[i].parent, ("AttachPoint" + std::to_string(i)).c_str());
    p->SetLocalPosition(points[i].at);
  }

  // The rest rotations are written directly rather than through WritePose, which would skip every
  // bone because last_ already equals the rest pose. Reused nodes may still carry another
  // rotation.
  last_ = FighterPose::Rest();
  held_ = last_;
  for (int i = 0; i < kFighterBoneCount; ++i)
    Bone(static_cast<FighterBone>(i))->SetLocalRotation(last_.rotation[i]);
}

Node* FighterSkeleton::Bone(FighterBone b) const {
  switch (b) {
    case FighterBone::HIPS:
      return hips.get();
    case FighterBone::SPINE:
      return spine.get();
    case FighterBone::HEAD:
      return head.get();
    case FighterBone::LEFT_ARM:
      return leftArm.get();
    case FighterBone::RIGHT_ARM:
      return rightArm.get();
    case FighterBone::LEFT_LEG:
      return leftLeg.get();
    case FighterBone::RIGHT_LEG:
      return rightLeg.get();
  }
  return nullptr;
}

// A controller without "MirrorShot" throws with the left arm, so its presence is checked before
// its value is read.
Node* FighterSkeleton::ShootingArmTip() const {
  Animator* a = animator_.get();
  bool mirrored = a && a->HasParameter("MirrorShot") && a->GetBool("MirrorShot");
  return ArmTip(mirrored);
}

void FighterSkeleton::SetUpFighterController(Animator& a) const {
  using T = AnimatorParameterType;
  using M = AnimatorConditionMode;
  a.AddParameter("IsWalking", T::BOOL)
      .AddParameter("IsShooting", T::BOOL)
      .AddParameter("IsVictory", T::BOOL)
      .AddParameter("Victory", T::TRIGGER)
      .AddParameter("MirrorShot", T::BOOL);
  // Both shooting clips share this event. With the defaults it fires at 0.5 of a 0.6 second cycle,
  // 0.3 seconds into each throw. The time is copied here, while the posed release reads the field
  // on every evaluation.
  AnimationEvent release{shootRelease, "DoRangedAttack", ""};
  a.AddClip({"Idle", idleCycle, true, {}})
      .AddClip({"Walk", walkCycle, true, {}})
      .AddClip({"Shoot", shootCycle, true, {release}})
      .AddClip({"WalkShoot", shootCycle, true, {release}})
      .AddClip({"Victory", victoryCycle, true, {}});
  a.AddState("Idle", "Idle").AddState("Walk", "Walk").AddState("Shoot", "Shoot");
  a.AddState("WalkShoot", "WalkShoot").AddState("Victory", "Victory");
  // Indices 2 and 3 are Shoot and WalkShoot by the order of the AddState calls above, which holds
  // only if the animator had no states before. Keep them in step when adding or reordering states.
  a.states[2].mirrorParameter = "MirrorShot";
  a.states[3].mirrorParameter = "MirrorShot";
  a.defaultState = "Idle";

  auto any = [&](const char* to, std::vector<AnimatorCondition> conditions, float duration, bool toSelf) {
    AnimatorTransition t;
    t.anyState = true;
    t.to = to;
    t.conditions = std::move(conditions);
    t.duration = duration;
    t.canTransitionToSelf = toSelf;
    a.AddTransition(std::move(t));
  };
  auto on = [](const char* p) { return AnimatorCondition{p, M::IF, 0.0f}; };
  auto off = [](const char* p) { return AnimatorCondition{p, M::IF_NOT, 0.0f}; };
  // The trigger restarts the celebration; the flag starts it if the trigger was missed.
  any("Victory", {on("Victory")}, 0.1f, true);
  // The flag stays set throughout the celebration, so a transition to itself here would keep
  // restarting the clip.
  any("Victory", {on("IsVictory")}, 0.1f, false);
  // With "IsVictory" off, exactly one of these four matches any pairing of walking and shooting,
  // so their order does not matter. Walking on and shooting off, for example, fits only Walk.
  any("Idle", {off("IsVictory"), off("IsWalking"), off("IsShooting")}, 0.15f, false);
  any("Walk", {off("IsVictory"), on("IsWalking"), off("IsShooting")}, 0.12f, false);
  any("Shoot", {off("IsVictory"), off("IsWalking"), on("IsShooting")}, 0.1f, false);
  any("WalkShoot", {off("IsVictory"), on("IsWalking"), on("IsShooting")}, 0.1f, false);
}

// Read afresh for each ApplyPose, so changed motion sizes show in the next pose. Changed
// proportions also need Build to move the joints, and clip lengths already handed to the animator
// stay as they were.
FighterMotionSettings FighterSkeleton::Settings() const {
  FighterMotionSettings s;
  s.legLength = legLength;
  s.walkStride = walkStride;
  s.armSwing = armSwing;
  s.breathing = breathing;
  s.jumpHeight = jumpHeight;
  s.shootRelease = shootRelease;
  s.walkCycle = walkCycle;
  return s;
}

// A copy is needed because last_ is overwritten by the next pose, while the held one must stay
// fixed during a fade.
void FighterSkeleton::HoldPose() { held_ = last_; }

void FighterSkeleton::ApplyPose(const Animator& a, std::span<const AnimationSample> samples) {
  // Clip names are resolved to motions once per controller version, which avoids string
  // comparisons every frame. The mapped_ flag forces the first pass even if the version happens to
  // equal the initial 0.
  if (!mapped_ || controllerVersion_ != a.ControllerVersion()) {
    clipMotions_.resize(a.clips.size());
    for (std::size_t i = 0; i < a.clips.size(); ++i) {
      const AnimationClip& c = a.clips[i];
      clipMotions_[i] = {FighterMotionForClip(c.name), c.loop, std::max(1e-3f, c.length)};
      if (clipMotions_[i].motion == FighterMotion::REST) {
        Log::Warning("Fighter " + node()->name() + " has no motion for the clip " + c.name +
                     "; it stands still");
      }
    }
    controllerVersion_ = a.ControllerVersion();
    mapped_ = true;
  }
  FighterMotionSettings settings = Settings();
  FighterPoseBlend blend;
  for (const AnimationSample& s : samples) {
    // The held pose was captured as shown, with any mirroring already in it, so it is blended
    // without looking at the sample's mirror flag.
    if (s.clip == AnimationSample::kHeldPose) {
      blend.AddWeighted(held_, s.weight);
      continue;
    }
    ClipMotion m;
    // An index outside the table leaves the default entry, which stands at rest.
    if (s.clip >= 0 && s.clip < static_cast<int>(clipMotions_.size())) m = clipMotions_[s.clip];
    float t = s.normalizedTime;
    // A looping clip at 2.25 cycles is at phase 0.25; one that does not loop stays at 1. The
    // seconds passed on are not wrapped: 2.25 cycles of 0.6 seconds give 1.35, so the legs of the
    // walking throw do not jump when the throw starts over.
    float phase = m.loop ? t - std::floor(t) : std::clamp(t, 0.0f, 1.0f);
    FighterPose p = EvaluateFighterMotion(m.motion, phase, t * m.length, settings);
    blend.AddWeighted(s.mirror ? p.Mirrored() : p, s.weight);
  }
  // Finish divides out the total weight, and gives the rest pose when no sample had a positive
  // weight.
  WritePose(blend.Finish());
}

void FighterSkeleton::WritePose(const FighterPose& pose) {
  for (int i = 0; i < kFighterBoneCount; ++i) {
    Node* b = Bone(static_cast<FighterBone>(i));
    // Unchanged bones are left alone: every write marks the bone's whole subtree as moved.
    if (b && last_.rotation[i] != pose.rotation[i]) b->SetLocalRotation(pose.rotation[i]);
  }
  // The offset is added to the rest position, not to the current one, so hops and steps do not
  // accumulate.
  if (Node* h = hips.get(); h && last_.hipsOffset != pose.hipsOffset)
    h->SetLocalPosition(hipsRest_ + pose.hipsOffset);
  last_ = pose;
}

}  // namespace ib
