#pragma once
// The main camera's controller in play: it hands the view to the play camera rig, which
// follows and looks at the hero, shakes that rig while a giant hero walks, and drags an
// invisible limit box a little behind the camera as the hero goes forward.

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/physics/BoxCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/CameraRig.h"

namespace ib {

class CameraController : public Component {
  IB_COMPONENT(CameraController)
 public:
  Ref<Node> targetCharacter;
  Ref<CameraRig> playgroundCamera;
  Ref<BoxCollider> cameraLimits;
  float backZOffset = 2.0f;
  glm::vec3 offset{0.0f};
  float lastZPos = -15.0f;
  Ref<Camera> cam;
  bool backBlockingEnabled = false;
  bool targetFollowEnabled = true;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  // Keeps the limit box behind the hero.
  void Update() override;

  // The play rig follows the hero and becomes the live view.
  void SwapToPlaygroundCamera();
  // The hand-held shake of a giant's steps, and its end.
  void MakePlayGroundShake();
  void StopPlaygroundShake();
  // The rig stops following and looking at the hero (the victory walk leaves the view).
  void DisableTargetFollow();
  // The limit box stops moving.
  void StopCamera();
};

}  // namespace ib
