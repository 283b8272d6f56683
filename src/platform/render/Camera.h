#pragma once
// A camera: perspective or orthographic, looking along its node's +Z with +X to the right and
// +Y up. It renders to the screen (into its viewport rectangle) or into a render texture.
//
// Coordinates: screen points are pixels with the origin at the top left of the screen (the
// game's view, x to the right, y down) and z the distance in front of the camera along its
// forward axis; viewport points are the same with the camera's rectangle spanning 0..1
// (0,0 top left).
// A camera rendering into a texture measures its screen in that texture's pixels.

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/BoundingBox.h"
#include "platform/render/RenderTexture.h"

namespace ib {

enum class CameraClear { SKY, SOLID_COLOR, DEPTH_ONLY, NOTHING };
IB_ENUM_NAMES(CameraClear, {0, "SKY"}, {1, "SOLID_COLOR"}, {2, "DEPTH_ONLY"}, {3, "NOTHING"});

class Camera : public Component {
  IB_COMPONENT(Camera)
 public:
  float fieldOfView = 60.0f;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  bool orthographic = false;
  float orthographicSize = 5.0f;  // half the view's height, world units
  CameraClear clearFlags = CameraClear::SKY;
  glm::vec4 backgroundColor{0.49f, 0.76f, 0.96f, 1.0f};  // SKY: the colour at the top
  glm::vec4 horizonColor{0.93f, 0.96f, 1.0f, 1.0f};      // SKY: the colour at the bottom
  glm::vec4 rect{0.0f, 0.0f, 1.0f, 1.0f};                // x, y (from the top left), width, height
  float depth = 0.0f;                                    // screen cameras draw in rising depth order
  int priority = 10;     // the highest priority among active cameras is the live (main) camera
  int cullingMask = -1;  // layers it sees
  // The render texture it draws into, by name (empty: the screen) and its size when made.
  std::string targetTextureName;
  glm::vec2 targetTextureSize{512.0f, 512.0f};

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;
  ~Camera() override;

  // The live camera: the active camera tagged "MainCamera" with the highest priority, else
  // the active screen camera with the highest priority; null when there is none.
  static Camera* Main();
  // Every live camera.
  static const std::vector<Camera*>& All();

  // The texture it draws into; null for the screen.
  RenderTexture* targetTexture() const;
  void SetTargetTexture(std::shared_ptr<RenderTexture> t);

  // The size of the picture it draws, in pixels.
  int pixelWidth() const;
  int pixelHeight() const;
  float aspect() const;

  glm::mat4 ViewMatrix() const;
  glm::mat4 ProjectionMatrix() const;
  // The camera's placement (position and rotation, no scale).
  glm::mat4 CameraToWorldMatrix() const;

  glm::vec3 WorldToScreenPoint(const glm::vec3& world) const;
  // The world point at a screen point, z units in front of the camera.
  glm::vec3 ScreenToWorldPoint(const glm::vec3& screen) const;
  glm::vec3 WorldToViewportPoint(const glm::vec3& world) const;
  glm::vec3 ViewportToWorldPoint(const glm::vec3& viewport) const;
  glm::vec3 ScreenToViewportPoint(const glm::vec3& screen) const;
  glm::vec3 ViewportToScreenPoint(const glm::vec3& viewport) const;
  // The ray from the camera through a screen point (starting on the near plane).
  Ray ScreenPointToRay(const glm::vec2& screen) const;
  Ray ViewportPointToRay(const glm::vec2& viewport) const;

 private:
  // The full screen (or texture) size in pixels.
  glm::vec2 SurfaceSize() const;
  // A point in camera space (+Z forward) from viewport x, y and a distance.
  glm::vec3 ViewportToCameraSpace(const glm::vec3& viewport) const;
  mutable std::shared_ptr<RenderTexture> target_;
};

}  // namespace ib
