#pragma once
// The scene's light: a directional sun (the Light component, shining along its node's +Z) and
// the shared settings of the look (sky and ground ambient, rim light, fog, shadow discs).

#include <functional>
#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Light : public Component {
  IB_COMPONENT(Light)
 public:
  glm::vec4 color{1.0f, 0.97f, 0.92f, 1.0f};
  float intensity = 0.62f;

  void Fields(FieldVisitor& v) override;
  // The first enabled light of the scene; null when there is none.
  static Light* Main();
  void OnEnable() override;
  void OnDisable() override;
};

struct RenderSettings {
  // The light's direction of travel when the scene has no Light (from above, left, front).
  static inline glm::vec3 defaultLightDirection = glm::normalize(glm::vec3(0.35f, -0.85f, 0.4f));
  static inline glm::vec3 defaultLightColor{1.0f, 0.97f, 0.92f};
  static inline float defaultLightIntensity = 0.62f;
  static inline glm::vec3 ambientSky{0.50f, 0.53f, 0.62f};
  static inline glm::vec3 ambientGround{0.36f, 0.32f, 0.35f};
  static inline glm::vec3 rimColor{1.0f, 1.0f, 1.0f};
  static inline float rimStrength = 0.35f;
  // Distance fog toward the fog colour (end <= start: none).
  static inline glm::vec4 fogColor{0.75f, 0.85f, 0.95f, 1.0f};
  static inline float fogStart = 0.0f;
  static inline float fogEnd = 0.0f;
  // Where shadow discs land: given a point, the height of the ground below it (false: no
  // ground, no disc). Without a probe the ground is the plane y = shadowPlaneHeight.
  static inline std::function<bool(const glm::vec3& from, float& groundY)> groundProbe;
  static inline float shadowPlaneHeight = 0.0f;
  static inline float shadowOpacity = 0.35f;

  // Back to the defaults (tests).
  static void Reset();
};

}  // namespace ib
