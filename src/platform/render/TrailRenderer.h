#pragma once
// A trail left behind a moving node: points dropped as it moves, fading out after a time,
// drawn as a camera-facing ribbon from the node (start) to the oldest point (end).

#include <deque>
#include <glm/glm.hpp>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ib {

class TrailRenderer : public Renderer {
  IB_COMPONENT(TrailRenderer)
 public:
  TrailRenderer();
  float time = 0.5f;  // seconds a point lives
  float startWidth = 0.2f;
  float endWidth = 0.0f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f, 1.0f, 1.0f, 0.0f};
  float minVertexDistance = 0.05f;
  bool emitting = true;
  bool autodestruct = false;  // destroys the node once the trail has gone
  int numCapVertices = 2;

  void Fields(FieldVisitor& v) override;
  void OnEnable() override;
  void LateUpdate() override;

  // Forgets every point.
  void Clear();
  int positionCount() const { return static_cast<int>(points_.size()); }

  BoundingBox localBounds() const override;
  BoundingBox bounds() const override;
  void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

 private:
  struct Point {
    glm::vec3 position;
    double born;
  };
  std::deque<Point> points_;
  Mesh mesh_{"Trail"};
  bool hadPoints_ = false;
};

}  // namespace ib
