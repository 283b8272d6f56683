#pragma once
// One drawn stroke of the hero's body (a tube with a sphere on each end), or one piece of the
// ready-made head. It remembers its role after rigging, the colour it was made in, and the
// rigging marker that claimed it.

#include <glm/glm.hpp>

#include "flow/GameTypes.h"
#include "platform/core/Component.h"

namespace ib {

class BodyMarker;
class TubeMesh;

class MonsterBodyPart : public Component {
  IB_COMPONENT(MonsterBodyPart)
 public:
  MonsterBodyPart();
  ~MonsterBodyPart() override;

  Ref<BodyMarker> asignedMarker;
  glm::vec4 assignedColor{1.0f};
  BodyPart bodyPart = BodyPart::NONE;
  bool isFirstPart = false;

  void Fields(FieldVisitor& v) override;

  // The colour of the part's own material (the tube's, else the first renderer's below it).
  glm::vec4 CurrentColor() const;
  // Gives every renderer of the part (tube and end spheres) this colour.
  void SetColor(const glm::vec4& color);
  // The tube of the part, when it is a drawn stroke.
  TubeMesh* tube() const;
};

}  // namespace ib
