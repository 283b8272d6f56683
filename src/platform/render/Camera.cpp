/*
 * Keeps a list of enabled cameras, picks the main one from it, and converts points between world,
 * viewport and screen. World points pass through camera space (+Z forward) to a 0..1 viewport and
 * then, through rect and the surface size, to pixels; the way back undoes each stage. The surface
 * is the render texture if there is one, else the screen, so that choice also feeds the aspect
 * ratio and the projection.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/core/Screen.h"

namespace ib {
namespace {
// Holds plain pointers it does not own, in the order the cameras were enabled. Being a local
// static, it is built on first use.
std::vector<Camera*>& Cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

IB_REGISTER_COMPONENT(Camera);

void Camera::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClipPlane", nearClipPlane);
  v.Field("farClipPlane", farClipPlane);
  v.Field("orthographic", orthographic);
  v.Field("orthographicSize", orthographicSize);
  v.Field("clearFlags", clearFlags);
  v.Field("backgroundColor", backgroundColor);
  v.Field("horizonColor", horizonColor);
  v.Field("rect", rect);
  v.Field("depth", depth);
  v.Field("priority", priority);
  v.Field("cullingMask", cullingMask);
  v.Field("targetTexture", targetTextureName);
  v.Field("targetTextureSize", targetTextureSize);
}

// Erasing again here leaves no dangling pointer if the camera dies while still listed; erasing an
// absent one does nothing.
Camera::~Camera() { std::erase(Cameras(), this); }
void Camera::OnEnable() { Cameras().push_back(this); }
void Camera::OnDisable() { std::erase(Cameras(), this); }
const std::vector<Camera*>& Camera::All() { return Cameras(); }

Camera* Camera::Main() {
  Camera* best = nullptr;
  bool bestTagged = false;
  for (Camera* c : Cameras()) {
    bool tagged = c->node() && c->node()->CompareTag("MainCamera");
    bool screen = c->targetTexture() == nullptr;
    // An untagged camera that draws into a texture can never be main, while a tagged one can.
    if (!tagged && !screen) continue;
    // A tag beats any priority: tagged with 1 wins over untagged with 50. On equal terms the
    // strict comparison keeps the camera enabled first.
    if (!best || (tagged && !bestTagged) || (tagged == bestTagged && c->priority > best->priority)) {
      best = c;
      bestTagged = tagged;
    }
  }
  return best;
}

RenderTexture* Camera::targetTexture() const {
  // The texture is looked up by name on first use and then kept, so later edits to the name or
  // size fields have no effect while target_ is set.
  if (target_) return target_.get();
  if (targetTextureName.empty()) return nullptr;
  target_ = RenderTexture::Get(targetTextureName, static_cast<int>(targetTextureSize.x),
                               static_cast<int>(targetTextureSize.y));
  return target_.get();
}

void Camera::SetTargetTexture(std::shared_ptr<RenderTexture> t) {
  target_ = std::move(t);
  // The name must follow the pointer: after setting null, a leftover name would make
  // targetTexture() fetch the old texture again.
  targetTextureName = target_ ? target_->name() : std::string();
}

glm::vec2 Camera::SurfaceSize() const {
  if (RenderTexture* t = targetTexture())
    return {static_cast<float>(t->width()), static_cast<float>(t->height())};
  return {static_cast<float>(std::max(1, Screen::width)), static_cast<float>(std::max(1, Screen::height))};
}

int Camera::pixelWidth() const {
  // At least one pixel, so aspect() never divides by zero. A surface 1920 wide with rect.z 0.5
  // gives 960.
  return std::max(1, static_cast<int>(std::lround(SurfaceSize().x * rect.z)));
}
int Camera::pixelHeight() const {
  return std::max(1, static_cast<int>(std::lround(SurfaceSize().y * rect.w)));
}
float Camera::aspect() const { return static_cast<float>(pixelWidth()) / static_cast<float>(pixelHeight()); }

glm::mat4 Camera::CameraToWorldMatrix() const {
  if (!node()) return glm::mat4(1.0f);
  // Leaves the node's scale out, so camera-space distances stay in world units.
  return glm::translate(glm::mat4(1.0f), node()->Position()) * glm::mat4_cast(node()->Rotation());
}

glm::mat4 Camera::ViewMatrix() const {
  // The mirror turns the left-handed view (+Z forward) into GL's (-Z forward).
  return glm::scale(glm::mat4(1.0f), glm::vec3(1, 1, -1)) * glm::inverse(CameraToWorldMatrix());
}

glm::mat4 Camera::ProjectionMatrix() const {
  // Forces near above zero and far beyond near; equal planes would divide by zero in the
  // projection.
  float n = std::max(1e-4f, nearClipPlane), f = std::max(n + 1e-3f, farClipPlane);
  if (orthographic) {
    float h = orthographicSize, w = h * aspect();
    return glm::ortho(-w, w, -h, h, n, f);
  }
  return glm::perspective(glm::radians(std::clamp(fieldOfView, 1.0f, 179.0f)), aspect(), n, f);
}

glm::vec3 Camera::WorldToViewportPoint(const glm::vec3& world) const {
  glm::vec3 c = glm::vec3(glm::inverse(CameraToWorldMatrix()) * glm::vec4(world, 1.0f));
  float z = c.z;
  glm::vec2 ndc;
  if (orthographic) {
    ndc = {c.x / (orthographicSize * aspect()), c.y / orthographicSize};
  } else {
    float t = std::tan(glm::radians(fieldOfView) * 0.5f);
    // A point level with the camera would divide by zero. Behind it, z is negative and x and y
    // come out mirrored, so callers should check the returned z.
    float d = std::fabs(z) < 1e-12f ? 1e-12f : z;
    ndc = {c.x / (d * t * aspect()), c.y / (d * t)};
  }
  // Moves -1..1 to 0..1 and flips y, since viewport y runs down. With orthographicSize 5 and
  // aspect 2, camera-space (5, 2.5) becomes (0.5, 0.5) and then (0.75, 0.25).
  return {ndc.x * 0.5f + 0.5f, 0.5f - ndc.y * 0.5f, z};
}

glm::vec3 Camera::ViewportToCameraSpace(const glm::vec3& vp) const {
  glm::vec2 ndc(vp.x * 2.0f - 1.0f, 1.0f - vp.y * 2.0f);
  if (orthographic) return {ndc.x * orthographicSize * aspect(), ndc.y * orthographicSize, vp.z};
  float t = std::tan(glm::radians(fieldOfView) * 0.5f);
  // Undoes the perspective division: the view widens in proportion to the distance vp.z.
  return {ndc.x * t * aspect() * vp.z, ndc.y * t * vp.z, vp.z};
}

glm::vec3 Camera::ViewportToWorldPoint(const glm::vec3& vp) const {
  return glm::vec3(CameraToWorldMatrix() * glm::vec4(ViewportToCameraSpace(vp), 1.0f));
}

glm::vec3 Camera::ViewportToScreenPoint(const glm::vec3& vp) const {
  glm::vec2 s = SurfaceSize();
  return {(rect.x + vp.x * rect.z) * s.x, (rect.y + vp.y * rect.w) * s.y, vp.z};
}

glm::vec3 Camera::ScreenToViewportPoint(const glm::vec3& sp) const {
  glm::vec2 s = SurfaceSize();
  // Keeps an empty rect from dividing by zero. With rect.x and rect.z both 0.5 on a surface 1000
  // wide, pixel 750 maps to 0.5.
  float w = std::max(1e-6f, rect.z), h = std::max(1e-6f, rect.w);
  return {(sp.x / s.x - rect.x) / w, (sp.y / s.y - rect.y) / h, sp.z};
}

glm::vec3 Camera::WorldToScreenPoint(const glm::vec3& world) const {
  return ViewportToScreenPoint(WorldToViewportPoint(world));
}

glm::vec3 Camera::ScreenToWorldPoint(const glm::vec3& screen) const {
  return ViewportToWorldPoint(ScreenToViewportPoint(screen));
}

Ray Camera::ViewportPointToRay(const glm::vec2& vp) const {
  float n = std::max(1e-4f, nearClipPlane);
  // Two points at different depths give the direction for both projections: rays spread out in
  // perspective and run parallel in orthographic.
  glm::vec3 a = ViewportToWorldPoint({vp, n});
  glm::vec3 b = ViewportToWorldPoint({vp, n + 1.0f});
  Ray r;
  r.origin = a;
  r.direction = glm::normalize(b - a);
  return r;
}

Ray Camera::ScreenPointToRay(const glm::vec2& screen) const {
  // The depth of 0 is not used; ViewportPointToRay picks its own.
  glm::vec3 vp = ScreenToViewportPoint({screen, 0.0f});
  return ViewportPointToRay({vp.x, vp.y});
}

}  // namespace ib
