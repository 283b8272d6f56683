/*
 * Turns a list of anchors into a smooth curve that passes through each of them, and hands the
 * resulting points to the listeners of onPointsChanged. The setters edit the inputs and then call
 * RefreshIfChanged, which compares them with the copies saved by the last Refresh. LateUpdate
 * makes the same check, so edits that bypass the setters are picked up too.
 */
#include "platform/anim/Spline.h"

#include <algorithm>
#include <cmath>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Log.h"
#include "platform/core/Node.h"

namespace ib {

IB_REGISTER_COMPONENT(Spline);

IB_AT_STARTUP(RegisterSplineOperations) { RegisterMethod<Spline>("Refresh", &Spline::Refresh); }

namespace {
// Anchors closer than this count as one place.
constexpr float kSamePlace2 = 1e-12f;

// Compares squared lengths to avoid a root; 1e-12 squared means a distance of 1e-6.
bool SamePlace(const glm::vec3& a, const glm::vec3& b) {
  glm::vec3 d = a - b;
  return glm::dot(d, d) < kSamePlace2;
}

// One segment from p1 to p2 with its neighbours, sampled at `count` points from t = 0 on.
void Segment(glm::vec3 p0, const glm::vec3& p1, const glm::vec3& p2, glm::vec3 p3, float alpha, int count,
             std::vector<glm::vec3>& out) {
  // A segment without length still yields its full count of points, so the total depends only on
  // the number of anchors.
  if (SamePlace(p1, p2)) {
    for (int j = 0; j < count; ++j) out.push_back(p1);
    return;
  }
  // A neighbour on top of its end point is replaced by the mirror image of the other end.
  if (SamePlace(p0, p1)) p0 = p1 + (p1 - p2);
  // Without these replacements d01 or d23 could be zero, and the tangents divide by both.
  if (SamePlace(p3, p2)) p3 = p2 + (p2 - p1);
  // Alpha sets how much spacing counts: a distance of 4 weighs 1 at alpha 0, 2 at 0.5 and 4 at 1.
  // At alpha 0 the tangent m1 reduces to half of p2 - p0.
  float d01 = std::pow(glm::length(p1 - p0), alpha);
  float d12 = std::pow(glm::length(p2 - p1), alpha);
  float d23 = std::pow(glm::length(p3 - p2), alpha);
  // Tangents of the centripetal curve, scaled to the segment's own parameter range.
  glm::vec3 m1 = (p2 - p1) + d12 * ((p1 - p0) / d01 - (p2 - p0) / (d01 + d12));
  glm::vec3 m2 = (p2 - p1) + d12 * ((p3 - p2) / d23 - (p3 - p1) / (d12 + d23));
  // t stops short of 1, so p2 is left to the next segment and shared anchors are not doubled. A
  // count of 4 samples 0, 0.25, 0.5 and 0.75.
  for (int j = 0; j < count; ++j) {
    float t = static_cast<float>(j) / static_cast<float>(count);
    float t2 = t * t, t3 = t2 * t;
    out.push_back((2 * t3 - 3 * t2 + 1) * p1 + (t3 - 2 * t2 + t) * m1 + (-2 * t3 + 3 * t2) * p2 +
                  (t3 - t2) * m2);
  }
}
}  // namespace

void Spline::Fields(FieldVisitor& v) {
  Component::Fields(v);
  v.Field("anchors", anchors);
  v.Field("pointsPerSegment", pointsPerSegment);
  v.Field("alpha", alpha);
  v.Field("onPointsChanged", onPointsChanged);
}

void Spline::Smooth(const std::vector<glm::vec3>& a, int pointsPerSegment, float alpha,
                    std::vector<glm::vec3>& out) {
  out.clear();
  std::size_t n = a.size();
  // Must come before the reserve, where n - 1 would wrap around for an empty list.
  if (n == 0) return;
  int per = std::max(1, pointsPerSegment);
  alpha = std::clamp(alpha, 0.0f, 1.0f);
  out.reserve((n - 1) * static_cast<std::size_t>(per) + 1);
  for (std::size_t i = 0; i + 1 < n; ++i) {
    const glm::vec3& p1 = a[i];
    const glm::vec3& p2 = a[i + 1];
    // Past the ends, the curve continues straight on.
    glm::vec3 p0 = i > 0 ? a[i - 1] : p1 + (p1 - p2);
    glm::vec3 p3 = i + 2 < n ? a[i + 2] : p2 + (p2 - p1);
    Segment(p0, p1, p2, p3, alpha, per, out);
  }
  // No segment emits its own end. Four anchors with 8 points each give 3 * 8 + 1 = 25 points; a
  // single anchor gives just itself.
  out.push_back(a[n - 1]);
}

// Refreshes unconditionally, so listeners are called here even if a setter has already computed
// the curve.
void Spline::Start() { Refresh(); }

void Spline::LateUpdate() { RefreshIfChanged(); }

void Spline::SetAnchors(std::vector<glm::vec3> points) {
  anchors = std::move(points);
  RefreshIfChanged();
}

void Spline::SetAnchor(std::size_t index, const glm::vec3& point) {
  if (index >= anchors.size()) {
    Log::Warning("Spline on " + (node() ? node()->name() : std::string("nothing")) + " has no anchor " +
                 std::to_string(index));
    return;
  }
  if (anchors[index] == point) return;
  anchors[index] = point;
  RefreshIfChanged();
}

void Spline::AddAnchor(const glm::vec3& point) {
  anchors.push_back(point);
  RefreshIfChanged();
}

void Spline::SetLastAnchor(const glm::vec3& point) {
  if (anchors.empty()) {
    AddAnchor(point);
  } else {
    SetAnchor(anchors.size() - 1, point);
  }
}

void Spline::SetPointsPerSegment(int count) {
  pointsPerSegment = std::max(1, count);
  RefreshIfChanged();
}

void Spline::RefreshIfChanged() {
  // Until the first Refresh, computed_ forces a computation even if the inputs match the initial
  // copies.
  if (computed_ && anchors == computedFrom_ && pointsPerSegment == computedPointsPerSegment_ &&
      alpha == computedAlpha_) {
    return;
  }
  Refresh();
}

void Spline::Refresh() {
  Smooth(anchors, pointsPerSegment, alpha, points_);
  // The copies are saved before the listeners run, so a listener that sets the same anchors again
  // ends in RefreshIfChanged instead of recursing.
  computedFrom_ = anchors;
  computedPointsPerSegment_ = pointsPerSegment;
  computedAlpha_ = alpha;
  computed_ = true;
  onPointsChanged.Invoke(points_);
}

}  // namespace ib
