/*
 * Moves a camera to follow one node, look at another and sway slightly. Each LateUpdate a rig that
 * outranks its output camera calls Place, which eases the rest position towards the goal, aims the
 * camera and adds the sway. SnapToTarget takes the same path without easing.
 */
#include "platform/render/CameraRig.h"

#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Camera.h"

namespace ib {

IB_REGISTER_COMPONENT(CameraRig);

void CameraRig::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("priority", priority);
  v.Field("output", output);
  v.Field("follow", follow);
  v.Field("lookAt", lookAt);
  v.Field("followOffset", followOffset);
  v.Field("lookAtOffset", lookAtOffset);
  v.Field("damping", damping);
  v.Field("noiseAmplitude", noiseAmplitude);
  v.Field("noiseFrequency", noiseFrequency);
  v.Field("amplitudeGain", amplitudeGain);
  v.Field("frequencyGain", frequencyGain);
}

Camera* CameraRig::OutputCamera() const { return output ? output.get() : Camera::Main(); }

bool CameraRig::IsLive() const {
  Camera* cam = OutputCamera();
  // Must be strictly higher: against a camera of priority 10, a rig of 10 stays idle and one of 11
  // takes over.
  return cam && priority > cam->priority;
}

void CameraRig::LateUpdate() {
  if (IsLive()) {
    Place(Time::deltaTime(), false);
  } else {
    // Forgetting the rest position makes the rig start from wherever the camera is when it goes
    // live again.
    hasRest_ = false;
  }
}

void CameraRig::SnapToTarget() {
  if (IsLive()) Place(0.0f, true);
}

void CameraRig::Place(float dt, bool snap) {
  // OutputCamera() can be null, so callers must check IsLive() first, as both do.
  Node* cam = OutputCamera()->node();
  // The sway is laid on top of where the rig rests, never fed back into the follow.
  glm::vec3 at = hasRest_ ? rest_ : cam->Position();
  if (Node* f = follow.get()) {
    const glm::vec3 goal = f->Position() + followOffset;
    // Exponential easing: the same feel whatever the frame rate.
    const float keep = (snap || damping <= 0.0f) ? 0.0f : std::exp(-3.0f * dt / damping);
    // After damping seconds about 5% of the gap is left (e^-3): from 0 towards 10 that reaches
    // about 9.5. A keep of 0 lands on the goal.
    at = goal + (at - goal) * keep;
  }
  glm::vec3 sway(0.0f);
  if (amplitudeGain > 0.0f && frequencyGain > 0.0f) {
    noiseTime_ += static_cast<double>(dt * noiseFrequency * frequencyGain);
    const float t = static_cast<float>(noiseTime_ * 6.283185307179586);
    // Three unrelated sines per axis read as a hand that does not keep still.
    const float a = noiseAmplitude * amplitudeGain;
    // The weights add up to 1 on x and y and 0.3 on z, so the sway stays within a, and within 0.3
    // of it in depth.
    sway = a * glm::vec3(0.6f * std::sin(t) + 0.4f * std::sin(2.7f * t + 1.3f),
                         0.5f * std::sin(1.3f * t + 0.7f) + 0.5f * std::sin(3.1f * t + 2.1f),
                         0.3f * std::sin(0.9f * t + 2.9f));
  }
  rest_ = at;
  hasRest_ = true;
  // Aim from the rest position before adding the sway; the sway then shifts the camera without
  // changing its rotation.
  cam->SetPosition(at);
  if (Node* l = lookAt.get()) cam->LookAt(l->Position() + lookAtOffset, glm::vec3(0.0f, 1.0f, 0.0f));
  cam->SetPosition(at + sway);
}

}  // namespace ib
