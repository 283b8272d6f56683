#pragma once
// A camera rig: a virtual camera that follows one node and looks at another, with a damped
// follow, an optional noise (hand-held shake) and a priority. The rig drives its output camera
// (the main camera when none is set) while its priority is above that camera's own; otherwise
// it leaves the camera alone, so raising a rig's priority switches the view to it.
//
//   rig->follow = hero; rig->lookAt = hero; rig->priority = 11;   // the play view goes live
//   rig->amplitudeGain = 1.15f; rig->frequencyGain = 0.075f;      // shake
//
// Placement each late tick: position = follow + followOffset (world axes), eased toward by
// `damping` (seconds to close most of the gap; 0: at once); rotation: looking at
// lookAt + lookAtOffset with world up. The noise sways the camera's position by up to
// noiseAmplitude * amplitudeGain units at noiseFrequency * frequencyGain cycles per second.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Camera;

class CameraRig : public Component {
  IB_COMPONENT(CameraRig)
 public:
  int priority = 9;
  Ref<Camera> output;
  Ref<Node> follow;
  Ref<Node> lookAt;
  glm::vec3 followOffset{0.0f, 3.0f, -4.2f};
  glm::vec3 lookAtOffset{0.0f, 0.4f, 1.2f};
  float damping = 0.15f;
  // The noise profile and its gains (0: still).
  float noiseAmplitude = 0.15f;
  float noiseFrequency = 10.0f;
  float amplitudeGain = 0.0f;
  float frequencyGain = 0.0f;

  void Fields(FieldVisitor& v) override;
  void LateUpdate() override;

  // The camera this rig drives.
  Camera* OutputCamera() const;
  // True while the rig's priority is above its camera's: it places the camera.
  bool IsLive() const;
  // Puts the camera where the rig wants it at once (no damping).
  void SnapToTarget();

 private:
  void Place(float dt, bool snap);
  double noiseTime_ = 0.0;
  glm::vec3 rest_{0.0f};
  bool hasRest_ = false;
};

}  // namespace ib
