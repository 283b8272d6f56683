#include "platform/tween/EaseCurve.h"

#include <algorithm>
#include <cmath>

namespace ib {
namespace {

float Secant(const std::vector<glm::vec2>& p, std::size_t i) {
  float h = p[i + 1].x - p[i].x;
  return h > 0.0f ? (p[i + 1].y - p[i].y) / h : 0.0f;
}

// The slope at point i that keeps the curve within its neighbours: zero at a peak or a dip,
// otherwise a weighted harmonic mean of the slopes on both sides.
float AutoTangent(const std::vector<glm::vec2>& p, std::size_t i) {
  const std::size_t n = p.size();
  if (i == 0) return Secant(p, 0);
  if (i == n - 1) return Secant(p, n - 2);
  float d0 = Secant(p, i - 1);
  float d1 = Secant(p, i);
  if (d0 * d1 <= 0.0f) return 0.0f;
  float h0 = p[i].x - p[i - 1].x;
  float h1 = p[i + 1].x - p[i].x;
  float w0 = 2.0f * h1 + h0;
  float w1 = h1 + 2.0f * h0;
  return (w0 + w1) / (w0 / d0 + w1 / d1);
}

}  // namespace

float EaseCurve::Evaluate(float x) const {
  const std::size_t n = points.size();
  if (n == 0) return x;
  if (n == 1 || x <= points.front().x) return points.front().y;
  if (x >= points.back().x) return points.back().y;
  // Curves have a handful of keys: a forward scan beats a binary search here.
  std::size_t i = 0;
  while (i + 2 < n && points[i + 1].x <= x) ++i;
  const glm::vec2 a = points[i];
  const glm::vec2 b = points[i + 1];
  const float h = b.x - a.x;
  if (h <= 0.0f) return b.y;
  const float s = (x - a.x) / h;
  if (mode == CurveMode::Linear && tangents.size() != n) return a.y + (b.y - a.y) * s;
  float m0, m1;
  if (tangents.size() == n) {
    m0 = tangents[i].y;
    m1 = tangents[i + 1].x;
  } else {
    m0 = AutoTangent(points, i);
    m1 = AutoTangent(points, i + 1);
  }
  // Cubic Hermite segment.
  const float s2 = s * s;
  const float s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.y + (s3 - 2 * s2 + s) * h * m0 + (-2 * s3 + 3 * s2) * b.y +
         (s3 - s2) * h * m1;
}

float EaseCurve::EvaluateProgress(float progress) const {
  if (points.empty()) return progress;
  const float t0 = points.front().x;
  const float t1 = points.back().x;
  return Evaluate(t0 + (t1 - t0) * progress);
}

void EaseCurve::Fields(FieldVisitor& v) {
  v.Field("points", points);
  v.Field("tangents", tangents);
  v.Field("mode", mode);
}

}  // namespace ib
