#pragma once
// An easing drawn by a designer: key points (time, value) that the tween's progress follows.
// The tween runs across the curve from its first key's time to its last; the value is the
// eased progress (0 = the start value, 1 = the end value; above 1 overshoots).
//
// Smooth curves pass through every point and never bulge past two neighbouring points
// (a point that is higher than both neighbours is a peak with a flat top). Linear curves join
// the points with straight lines. When `tangents` holds one (in, out) slope pair per point,
// those slopes are used instead, as an editor's curve does.
//
//   EaseCurve hop{{0, 0}, {0.6f, 1.1f}, {1, 1}};          // overshoots a little, then settles
//   DOMove(coin, target, 0.4f).SetEase(hop);
//
// In a template: "jumpAnimation": { "points": [[0, 0], [0.6, 1.1], [1, 1]], "mode": "Smooth" }

#include <glm/glm.hpp>
#include <initializer_list>
#include <vector>

#include "platform/core/FieldVisitor.h"

namespace ib {

enum class CurveMode { Smooth, Linear };
IB_ENUM_NAMES(CurveMode, {static_cast<int>(CurveMode::Smooth), "Smooth"},
              {static_cast<int>(CurveMode::Linear), "Linear"})

struct EaseCurve {
  std::vector<glm::vec2> points;    // (time, value), in increasing time
  std::vector<glm::vec2> tangents;  // optional (in slope, out slope) per point
  CurveMode mode = CurveMode::Smooth;

  EaseCurve() = default;
  EaseCurve(std::initializer_list<glm::vec2> keys, CurveMode m = CurveMode::Smooth) : points(keys), mode(m) {}

  bool empty() const { return points.empty(); }
  // The curve's value at a time (clamped to the first and last key outside them).
  float Evaluate(float time) const;
  // The value at a progress of 0..1 across the curve's time span.
  float EvaluateProgress(float progress) const;
  void Fields(FieldVisitor& v);
};

}  // namespace ib
