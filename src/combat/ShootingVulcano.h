#pragma once
// A volcano in the level that spits a burning rock every few seconds while a level is played:
// it squashes, then fires from its mouth.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class ShootingVulcano : public Component {
  IB_COMPONENT(ShootingVulcano)
 public:
  float shootFrequency = 3.0f;
  float initialDelay = 0.0f;
  // Seconds counted toward the next shot (starts at -initialDelay).
  float shootCount = 0.0f;
  TemplateRef projectilePrefab;
  glm::vec3 shootForce{0.0f, 5.0f, 0.0f};
  Ref<Node> shootPoint;
  float animTime = 0.15f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;

 private:
  void Shoot();
  void Spit();
};

}  // namespace ib
