/*
 * Enabled lights sit in one shared list in the order they were enabled, and Main gives the front
 * one. When that light is disabled, the next oldest takes over without further work.
 */
#include "platform/render/Light.h"

#include <algorithm>
#include <vector>

#include "platform/core/ComponentRegistry.h"

namespace ib {
namespace {
std::vector<Light*>& Lights() {
  // Built on first call, so a light enabled during static initialisation still finds a live list.
  static std::vector<Light*> l;
  return l;
}
}  // namespace

IB_REGISTER_COMPONENT(Light);

void Light::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("color", color);
  v.Field("intensity", intensity);
}

Light* Light::Main() { return Lights().empty() ? nullptr : Lights().front(); }
void Light::OnEnable() { Lights().push_back(this); }
void Light::OnDisable() { std::erase(Lights(), this); }

void RenderSettings::Reset() {
  defaultLightDirection = glm::normalize(glm::vec3(0.35f, -0.85f, 0.4f));
  defaultLightColor = {1.0f, 0.97f, 0.92f};
  defaultLightIntensity = 0.62f;
  ambientSky = {0.50f, 0.53f, 0.62f};
  ambientGround = {0.36f, 0.32f, 0.35f};
  rimColor = {1.0f, 1.0f, 1.0f};
  rimStrength = 0.35f;
  fogColor = {0.75f, 0.85f, 0.95f, 1.0f};
  // Equal start and end leave fog off.
  fogStart = fogEnd = 0.0f;
  groundProbe = nullptr;
  shadowPlaneHeight = 0.0f;
  shadowOpacity = 0.35f;
}

}  // namespace ib
