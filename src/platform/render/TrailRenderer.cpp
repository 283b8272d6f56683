/*
 * Records where a node has been and draws it as a ribbon. LateUpdate drops expired points and adds
 * new ones at the back of the queue, so the front is the oldest; CollectDraws rebuilds the mesh
 * from that queue for each view, since the ribbon turns to face the camera. Points are kept in
 * world space, so the trail stays put while the node moves on.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Node.h"
#include "platform/core/Time.h"
#include "platform/render/Ribbon.h"

namespace ib {

IB_REGISTER_COMPONENT(TrailRenderer);

TrailRenderer::TrailRenderer() {
  materialName = "Line";
  mesh_.MarkDynamic();
}

void TrailRenderer::Fields(FieldVisitor& v) {
  Renderer::Fields(v);
  v.Field("time", time);
  v.Field("startWidth", startWidth);
  v.Field("endWidth", endWidth);
  v.Field("startColor", startColor);
  v.Field("endColor", endColor);
  v.Field("minVertexDistance", minVertexDistance);
  v.Field("emitting", emitting);
  v.Field("autodestruct", autodestruct);
  v.Field("numCapVertices", numCapVertices);
}

void TrailRenderer::OnEnable() {
  Renderer::OnEnable();
  // A node that was moved while disabled would otherwise get a streak from its old place.
  points_.clear();
}

void TrailRenderer::Clear() { points_.clear(); }

void TrailRenderer::LateUpdate() {
  const double now = Time::time();
  while (!points_.empty() && now - points_.front().born > time) points_.pop_front();
  if (emitting && node()) {
    glm::vec3 p = node()->Position();
    if (points_.empty() || glm::length(p - points_.back().position) >= minVertexDistance) {
      points_.push_back({p, now});
    }
  }
  if (!points_.empty()) hadPoints_ = true;
  // hadPoints_ keeps a trail that has not yet dropped its first point from destroying its node.
  if (autodestruct && hadPoints_ && points_.empty() && node()) Destroy(node());
}

BoundingBox TrailRenderer::bounds() const {
  if (points_.empty()) return {};
  BoundingBox b(points_.front().position, glm::vec3(0.0f));
  for (auto& p : points_) b.Encapsulate(p.position);
  // Points lie on the ribbon's centre line, so the box grows by half the greater width.
  b.extents += glm::vec3(std::max(startWidth, endWidth) * 0.5f);
  return b;
}

BoundingBox TrailRenderer::localBounds() const {
  BoundingBox w = bounds();
  return node() ? w.Transformed(node()->WorldToLocalMatrix()) : w;
}

void TrailRenderer::CollectDraws(const CameraView& view, std::vector<DrawItem>& out) {
  if (points_.empty()) return;
  // Newest first: the start of the trail is at the node.
  std::vector<RibbonPoint> pts;
  pts.reserve(points_.size() + 1);
  const double now = Time::time();
  auto add = [&](const glm::vec3& p, double born) {
    // Age as a fraction of the lifetime: with time 0.5, a point 0.2 seconds old gets 0.4.
    float t = time > 0.0f ? static_cast<float>((now - born) / time) : 1.0f;
    t = glm::clamp(t, 0.0f, 1.0f);
    pts.push_back({p, startWidth + (endWidth - startWidth) * t, glm::mix(startColor, endColor, t)});
  };
  // Bridges the gap of up to minVertexDistance between the last point and the node, unless they
  // coincide.
  if (emitting && node() && glm::length(node()->Position() - points_.back().position) > 1e-5f)
    add(node()->Position(), now);
  for (auto it = points_.rbegin(); it != points_.rend(); ++it) add(it->position, it->born);
  BuildRibbon(pts, view, pts.size() > 1 ? numCapVertices : 0, false, mesh_);
  if (mesh_.indices.empty()) return;
  // The model matrix is left alone because the vertices are already in world space.
  DrawItem d;
  d.mesh = &mesh_;
  d.material = sharedMaterial();
  d.depth = glm::dot(mesh_.bounds().center - view.position, view.forward);
  d.order = sortingOrder;
  d.twoSided = true;
  d.transparent = startColor.a < 0.999f || endColor.a < 0.999f;
  out.push_back(d);
}

}  // namespace ib
