#pragma once
// A smooth path through anchor points (the plant's stem follows one). The path is a
// centripetal Catmull-Rom curve: it passes through every anchor, and it neither loops nor
// overshoots where anchors are unevenly spaced.
//
// Points and anchors are in the node's local space. With n anchors the path has
// (n - 1) × pointsPerSegment + 1 points, point i × pointsPerSegment being anchor i; one anchor
// gives one point, none gives none. Anchors on top of each other give repeated points, so the
// count stays the same while anchors move (a tube keeps one radius per point).
//
// The new points are reported through onPointsChanged: once when the component starts, at
// once after a change made through the setters, and at the end of a frame (LateUpdate) in
// which the anchors list was edited directly. Refresh() reports even when nothing changed.

#include <glm/glm.hpp>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace ib {

class Spline : public Component {
  IB_COMPONENT(Spline)

 public:
  std::vector<glm::vec3> anchors;
  int pointsPerSegment = 8;  // at least 1
  // 0.5 is centripetal; 0 gives the uniform curve, 1 the chordal one.
  float alpha = 0.5f;
  Event<const std::vector<glm::vec3>&> onPointsChanged;

  void Fields(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;

  // Replace every anchor, move one (ignored past the end), or add one at the end.
  void SetAnchors(std::vector<glm::vec3> points);
  void SetAnchor(std::size_t index, const glm::vec3& point);
  void AddAnchor(const glm::vec3& point);
  // Moves the last anchor (adds one when there is none).
  void SetLastAnchor(const glm::vec3& point);
  void SetPointsPerSegment(int count);
  // The path as last computed.
  const std::vector<glm::vec3>& Points() const { return points_; }
  // Computes the path from the anchors and reports it.
  void Refresh();

  // The path through anchors, written into out (its memory is reused).
  static void Smooth(const std::vector<glm::vec3>& anchors, int pointsPerSegment, float alpha,
                     std::vector<glm::vec3>& out);

 private:
  void RefreshIfChanged();
  std::vector<glm::vec3> points_;
  std::vector<glm::vec3> computedFrom_;
  int computedPointsPerSegment_ = 0;
  float computedAlpha_ = 0.0f;
  bool computed_ = false;
};

}  // namespace ib
