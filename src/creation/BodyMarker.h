#pragma once
// A rigging marker: a coloured badge the player drags from the rigging panel onto a stroke.
// While it is dragged it follows the finger and claims the stroke under it (tinting it in the
// marker's colour); dropped on nothing it disappears, dropped on a stroke it keeps the claim
// and an arm or leg marker takes its side from where it was dropped.

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"

namespace ib {

class MonsterBodyPart;
class RectTransform;
class Image;

class BodyMarker : public Component {
  IB_COMPONENT(BodyMarker)
 public:
  BodyMarker();
  ~BodyMarker() override;

  bool isDragging = false;
  Ref<RectTransform> rTransform;
  BodyPart bodyPart = BodyPart::NONE;
  glm::vec4 markerColor{1.0f};
  Ref<MonsterBodyPart> relatedPart;
  glm::vec4 lastColor{1.0f};
  // Where the marker looks for a stroke: a sphere of this radius swept from castBack before
  // the marker's point on the drawing, along the camera's line of sight, over castDistance.
  float castRadius = 0.025f;
  float castBack = 0.25f;
  float castDistance = 0.5f;

  void Fields(FieldVisitor& v) override;
  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  // Gives the marker its role and colour and starts dragging it.
  void Setup(BodyPart part, const glm::vec4& color);
  // Moves the marker to a screen point and claims the stroke under it (or lets go of one).
  void DragTo(glm::vec2 screenPoint);
  // Stops dragging: a marker that claims nothing is removed; an arm or leg takes its side.
  void Drop();
  // Gives the claimed stroke its colour back and forgets it.
  void ReleasePart();
  // The marker's point on the drawing (world), where the strokes lie.
  glm::vec3 WorldPoint() const;

 private:
  glm::vec2 screen_{0.0f};
};

}  // namespace ib
