/*
 * Aims the play rig at the hero and moves the limit box along Z. Update does nothing until
 * SwapToPlaygroundCamera has taken the hero from CharacterManager, so currentGroundDefender must
 * be set before that call. The shake and follow methods write to the rig alone, while StopCamera
 * clears the target that Update reads.
 */
#include "combat/CameraController.h"

#include <algorithm>

#include "combat/CharacterManager.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"

namespace ib {

IB_REGISTER_COMPONENT(CameraController);

IB_AT_STARTUP(RegisterCameraControllerCalls) {
  RegisterMethod<CameraController>("SwapToPlaygroundCamera", &CameraController::SwapToPlaygroundCamera);
  RegisterMethod<CameraController>("MakePlayGroundShake", &CameraController::MakePlayGroundShake);
  RegisterMethod<CameraController>("StopPlaygroundShake", &CameraController::StopPlaygroundShake);
  RegisterMethod<CameraController>("DisableTargetFollow", &CameraController::DisableTargetFollow);
  RegisterMethod<CameraController>("StopCamera", &CameraController::StopCamera);
}

namespace {
constexpr int kLivePriority = 11;
}

void CameraController::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("playgroundCamera", playgroundCamera);
  v.Field("cameraLimits", cameraLimits);
  v.Field("backZOffset", backZOffset);
  v.Field("lastZPos", lastZPos);
  v.Field("backBlockingEnabled", backBlockingEnabled);
}

void CameraController::Awake() { cam = GetComponent<Camera>(); }

void CameraController::Update() {
  Node* hero = targetCharacter.get();
  if (!hero) return;
  float z = hero->Position().z - offset.z;
  // With blocking on, the box can only advance: if it has reached z 8 and the hero's retreat asks
  // for 5, it stays at 8.
  if (backBlockingEnabled) z = std::max(z, lastZPos);
  if (cameraLimits) {
    Node* box = cameraLimits->node();
    const glm::vec3 p = box->Position();
    box->SetPosition({p.x, p.y, z});
  }
  lastZPos = z;
}

void CameraController::SwapToPlaygroundCamera() {
  CharacterManager* cm = CharacterManager::get();
  StickmanDefender* hero = cm ? cm->currentGroundDefender.get() : nullptr;
  // Without a hero the target becomes null, which also stops the limit box.
  targetCharacter = hero ? hero->node() : nullptr;
  if (CameraRig* rig = playgroundCamera.get()) {
    rig->follow = targetCharacter;
    rig->lookAt = targetCharacter;
    rig->priority = kLivePriority;
    // With a follow offset of -10 and backZOffset 2, offset.z is 12. A hero at z 20 then puts the
    // box at 8, two units behind a rig at 10.
    offset = -glm::vec3(0.0f, 0.0f, 1.0f) * (rig->followOffset.z - backZOffset);
  }
  backBlockingEnabled = false;
}

void CameraController::MakePlayGroundShake() {
  if (CameraRig* rig = playgroundCamera.get()) {
    rig->amplitudeGain = 1.15f;
    rig->frequencyGain = 0.075f;
  }
}

void CameraController::StopPlaygroundShake() {
  if (CameraRig* rig = playgroundCamera.get()) {
    rig->amplitudeGain = 0.0f;
    rig->frequencyGain = 0.0f;
  }
}

// targetCharacter is left alone, so the limit box goes on following the hero until StopCamera is
// called.
void CameraController::DisableTargetFollow() {
  if (CameraRig* rig = playgroundCamera.get()) {
    rig->follow = nullptr;
    rig->lookAt = nullptr;
  }
}

void CameraController::StopCamera() { targetCharacter = nullptr; }

}  // namespace ib
