#pragma once
// Effects on the graphic of the same node: a drop shadow and an outline. Distances are in the
// widget's own units (+y is down); the effect's alpha is multiplied by the graphic's.

#include <glm/glm.hpp>

#include "platform/core/Component.h"

namespace ib {

class Shadow : public Component {
  IB_COMPONENT(Shadow)
 public:
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 0.35f};
  glm::vec2 effectDistance{0.0f, 6.0f};
  void Fields(FieldVisitor& v) override;
};

class Outline : public Component {
  IB_COMPONENT(Outline)
 public:
  glm::vec4 effectColor{0.0f, 0.0f, 0.0f, 1.0f};
  glm::vec2 effectDistance{3.0f, 3.0f};  // the larger of the two is the outline's width
  void Fields(FieldVisitor& v) override;
  void SetEffectColor(glm::vec4 c) { effectColor = c; }
  float Width() const;
};

// Clips everything below its node to the node's rectangle (drawing and touches alike).
class RectMask2D : public Component {
  IB_COMPONENT(RectMask2D)
};

}  // namespace ib
