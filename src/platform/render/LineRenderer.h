#pragma once
// A polyline that faces the camera (the stroke preview): points in the node's space or in
// world space, a width and a colour that run from the start to the end, round ends on request.

#include <glm/glm.hpp>
#include <vector>

#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"

namespace ib {

class LineRenderer : public Renderer {
  IB_COMPONENT(LineRenderer)
 public:
  LineRenderer();
  std::vector<glm::vec3> positions;
  bool useWorldSpace = true;
  float startWidth = 0.1f;
  float endWidth = 0.1f;
  glm::vec4 startColor{1.0f};
  glm::vec4 endColor{1.0f};
  int numCapVertices = 0;  // > 0: round ends
  bool loop = false;

  void Fields(FieldVisitor& v) override;

  int positionCount() const { return static_cast<int>(positions.size()); }
  // Sets how many points the line has (new points start at the origin).
  void SetPositionCount(int count);
  void SetPosition(int index, const glm::vec3& p);
  // The point at an index; the origin for an index out of range.
  glm::vec3 GetPosition(int index) const;
  void SetPositions(const std::vector<glm::vec3>& p) { positions = p; }
  void SetWidth(float start, float end) {
    startWidth = start;
    endWidth = end;
  }
  void SetColors(const glm::vec4& start, const glm::vec4& end) {
    startColor = start;
    endColor = end;
  }

  BoundingBox localBounds() const override;
  BoundingBox bounds() const override;
  void CollectDraws(const CameraView& view, std::vector<DrawItem>& out) override;

 private:
  glm::vec3 WorldPoint(std::size_t i) const;
  Mesh mesh_{"Line"};
};

}  // namespace ib
