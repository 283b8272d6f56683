/*
 * Turns a list of points into a camera-facing ribbon each time draws are collected. CollectDraws
 * takes the points to world space, measures the distance along them, spreads width and colour by
 * that distance and has BuildRibbon fill the one mesh this renderer owns. The draw item points at
 * that mesh, so it holds good only while the renderer lives and until the next collection rebuilds
 * it.
 */
#include "platform/render/LineRenderer.h"

#include <algorithm>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Node.h"
#include "platform/render/Ribbon.h"

namespace ib {

IB_REGISTER_COMPONENT(LineRenderer);

LineRenderer::LineRenderer() {
  materialName = "Line";
  mesh_.MarkDynamic();
}

void LineRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("positions", positions);
  v.Field("useWorldSpace", useWorldSpace);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("numCapVertices", numCapVertices);
  v.Field("loop", loop);
}

void LineRenderer::SetPositionCount(int count) {
  positions.resize(static_cast<std::size_t>(std::max(0, count)));
}

void LineRenderer::SetPosition(int index, const glm::vec3& p) {
  if (index >= 0 && index < positionCount()) positions[static_cast<std::size_t>(index)] = p;
}

glm::vec3 LineRenderer::GetPosition(int index) const {
  if (index < 0 || index >= positionCount()) return glm::vec3(0.0f);
  return positions[static_cast<std::size_t>(index)];
}

glm::vec3 LineRenderer::WorldPoint(std::size_t i) const {
  if (useWorldSpace || !node()) return positions[i];
  return node()->TransformPoint(positions[i]);
}

BoundingBox LineRenderer::localBounds() const {
  if (positions.empty()) return {};
  BoundingBox b(positions[0], glm::vec3(0.0f));
  for (auto& p : positions) b.Encapsulate(p);
  // Extents are half sizes, so half the wider end is added: widths 0.1 and 0.3 grow the box by
  // 0.15 each way.
  b.extents += glm::vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

BoundingBox LineRenderer::bounds() const {
  if (positions.empty()) return {};
  BoundingBox b(WorldPoint(0), glm::vec3(0.0f));
  for (std::size_t i = 0; i < positions.size(); ++i) b.Encapsulate(WorldPoint(i));
  b.extents += glm::vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

void LineRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
  if (positions.empty()) return;
  std::vector<RibbonPoint> pts(positions.size());
  float total = 0.0f;
  std::vector<float> along(positions.size(), 0.0f);
  for (std::size_t i = 0; i < positions.size(); ++i) {
    pts[i].position = WorldPoint(i);
    if (i > 0) total += glm::length(pts[i].position - pts[i - 1].position);
    along[i] = total;
  }
  for (std::size_t i = 0; i < pts.size(); ++i) {
    // Share of the length, not of the point count: points at x = 0, 1 and 4 get t = 0, 0.25 and 1.
    // When all points coincide the length is 0 and each takes the start values.
    float t = total > 0.0f ? along[i] / total : 0.0f;
    pts[i].width = startWidth + (endWidth - startWidth) * t;
    pts[i].color = glm::mix(startColor, endColor, t);
  }
  BuildRibbon(pts, view, numCapVertices, loop, mesh_);
  if (mesh_.indices.empty()) return;
  DrawItem d;
  d.mesh = &mesh_;
  d.material = sharedMaterial();
  // WorldPoint has already applied the node's transform, so a model matrix here would apply it
  // twice.
  d.model = glm::mat4(1.0f);
  d.depth = glm::dot(mesh_.bounds().center - view.position, view.forward);
  d.order = sortingOrder;
  d.twoSided = true;
  d.transparent = startColor.a < 0.999f || endColor.a < 0.999f;
  out.push_back(d);
}

}  // namespace ib
